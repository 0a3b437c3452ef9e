#include "render/world/shadow_programs.h"

#include <string>

namespace w9 {

namespace {

const char* const CasterVertex = R"(
void main() {
    vec4 p = vec4(InPosition.xyz, 1.0);
    vec4 r0 = vec4(dot(p, VertexConstants[0]), dot(p, VertexConstants[1]),
                   dot(p, VertexConstants[2]), dot(p, VertexConstants[3]));
    EmitPosition(r0);
    float depth = r0.z / r0.w;
    float scaled = depth * VertexConstants[4].x;
    float fine = fract(scaled);
    VsDiffuse = vec4(fine, (scaled - fine) * VertexConstants[5].y, 0.0, VertexConstants[9].w);
    VsSpecular = vec4(0.0);
    VsTex0 = vec4(0.0);
    VsFog = 1.0;
}
)";

const char* const ReceiverVertex = R"(
void main() {
    vec4 p = vec4(InPosition.xyz, 1.0);
    EmitPosition(vec4(dot(p, VertexConstants[0]), dot(p, VertexConstants[1]),
                      dot(p, VertexConstants[2]), dot(p, VertexConstants[3])));
    VsTex0 = vec4(dot(p, VertexConstants[4]), dot(p, VertexConstants[5]),
                  dot(p, VertexConstants[6]), dot(p, VertexConstants[7]));
    VsTex1 = vec4(InTex0, 0.0, 1.0);
    VsTex2 = vec4(InTex1, 0.0, 1.0);
    vec4 r0 = vec4(dot(p, VertexConstants[8]), dot(p, VertexConstants[9]),
                   dot(p, VertexConstants[10]), dot(p, VertexConstants[11]));
    VsTex3 = vec4(vec3(r0.z / r0.w), VertexConstants[12].w);
    VsDiffuse = BLENDED ? InDiffuse : vec4(1.0);
    VsSpecular = vec4(0.0);
    VsFog = 1.0;
}
)";

// The stored depth is red x 0.01 + green; a receiver at or before it is lit by its light map,
// one behind it gets no more light than the shadow's lightness.
const char* const ReceiverFragment = R"(
void main() {
    vec4 shadow = texture(Texture0, VsTex0.xy / VsTex0.w);
    vec4 base = texture(Texture1, VsTex1.xy);
    // Vertex colours tint the picture, or are the colour where there is none.
    if (BLENDED) base.rgb *= VsDiffuse.rgb;
    vec4 lightMap = texture(Texture2, VsTex2.xy);
    float receiver = clamp(VsTex3.x, 0.0, 1.0);
    vec4 shaded = min(lightMap, vec4(shadow.a));
    float stored = shadow.r * PixelConstants[0].x + shadow.g;
    vec4 light = stored - receiver >= 0.0 ? lightMap : shaded;
    FragColor = vec4(base.rgb * light.rgb + lightMap.a, base.a);
    if (BLENDED) FragColor.a *= VsDiffuse.a;
}
)";

std::string WithBlend(const char* body, bool blended) {
    return std::string("#define BLENDED ") + (blended ? "true" : "false") + "\n" + body;
}

}  // namespace

gfx::ProgramDesc ShadowCasterProgram() { return {CasterVertex, {}}; }

gfx::ProgramDesc ShadowReceiverProgram(bool blended) {
    return {WithBlend(ReceiverVertex, blended), WithBlend(ReceiverFragment, blended)};
}

}  // namespace w9
