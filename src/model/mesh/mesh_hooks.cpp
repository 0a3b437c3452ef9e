#include "model/mesh/mesh_hooks.h"

#include "core/base/installed.h"

namespace w9 {

MeshHooks& CurrentMeshHooks() {
    static MeshHooks neutral;  // stateless
    MeshHooks* installed = Installed<MeshHooks>::Find();
    return installed ? *installed : neutral;
}

}  // namespace w9
