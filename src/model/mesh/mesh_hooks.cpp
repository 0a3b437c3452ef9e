#include "model/mesh/mesh_hooks.h"

namespace w9 {

namespace {

MeshHooks& NeutralHooks() {
    static MeshHooks neutral;  // stateless
    return neutral;
}

MeshHooks* g_Hooks = nullptr;  // installed by the application

}  // namespace

MeshHooks& CurrentMeshHooks() { return g_Hooks ? *g_Hooks : NeutralHooks(); }

void InstallMeshHooks(MeshHooks* hooks) { g_Hooks = hooks; }

}  // namespace w9
