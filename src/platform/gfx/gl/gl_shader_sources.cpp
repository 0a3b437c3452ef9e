#include "platform/gfx/gl/gl_shader_sources.h"

namespace w9::gfx::gl {

namespace {

// Shared by every program. The layout matches FixedStateBlock.
const char* const StateBlock = R"(
layout(std140) uniform FixedState {
    mat4 World;
    mat4 View;
    mat4 Projection;
    mat4 NormalMatrix;
    mat4 TexMatrix[3];
    vec4 Viewport;
    vec4 ClipPlane;
    vec4 FogParams;
    vec4 FogColor;
    vec4 Ambient;
    vec4 TextureFactor;
    vec4 MatDiffuse;
    vec4 MatAmbient;
    vec4 MatSpecular;
    vec4 MatEmissive;
    vec4 MatPower;
    vec4 PointParams;
    vec4 PointScale;
    ivec4 LightingFlags;
    ivec4 Sources;
    ivec4 Format;
    ivec4 DrawFlags;
    ivec4 AlphaTest;
    ivec4 StageColor[3];
    ivec4 StageAlpha[3];
    ivec4 StageCoords[3];
    vec4 LightDiffuse[8];
    vec4 LightSpecular[8];
    vec4 LightAmbient[8];
    vec4 LightPosition[8];
    vec4 LightDirection[8];
    vec4 LightAttenuation[8];
    vec4 LightSpot[8];
};
layout(std140) uniform Constants {
    vec4 VertexConstants[96];
    vec4 PixelConstants[8];
};
)";

const char* const VertexPrelude = R"(
layout(location = 0) in vec4 InPosition;
layout(location = 1) in vec3 InNormal;
layout(location = 2) in vec4 InDiffuse;
layout(location = 3) in vec4 InSpecular;
layout(location = 4) in vec2 InTex0;
layout(location = 5) in vec2 InTex1;
layout(location = 6) in vec2 InTex2;
SHADE out vec4 VsDiffuse;
SHADE out vec4 VsSpecular;
out vec4 VsTex0;
out vec4 VsTex1;
out vec4 VsTex2;
out vec4 VsTex3;
out float VsFog;

// From the device's clip space (depth 0..w, y up, pixel centres on whole numbers) to GL's,
// drawing rows top first so that v = 0 is the top of every target.
void EmitPosition(vec4 p) {
    vec2 shift = p.w / Viewport.zw;
    gl_Position = vec4(p.x + shift.x, -p.y + shift.y, 2.0 * p.z - p.w, p.w);
    gl_ClipDistance[0] = DrawFlags.y != 0 ? dot(p, ClipPlane) : 1.0;
}
)";

const char* const FixedVertexMain = R"(
vec4 MaterialColor(int source, vec4 material, vec4 diffuse, vec4 specular) {
    if (LightingFlags.y == 0) return material;
    if (source == 1 && Format.z != 0) return diffuse;
    if (source == 2 && Format.w != 0) return specular;
    return material;
}

void Light(vec3 p, vec3 n, vec4 diffuse, vec4 specular) {
    vec4 matDiffuse = MaterialColor(Sources.x, MatDiffuse, diffuse, specular);
    vec4 matSpecular = MaterialColor(Sources.y, MatSpecular, diffuse, specular);
    vec4 matAmbient = MaterialColor(Sources.z, MatAmbient, diffuse, specular);
    vec4 matEmissive = MaterialColor(Sources.w, MatEmissive, diffuse, specular);
    vec3 toEye = normalize(-p);
    vec3 sumDiffuse = vec3(0.0), sumAmbient = vec3(0.0), sumSpecular = vec3(0.0);
    for (int i = 0; i < 8; ++i) {
        int type = int(LightSpot[i].w);
        if (type == 0) continue;
        vec3 l;
        float strength = 1.0;
        if (type == 3) {
            l = -normalize(LightDirection[i].xyz);
        } else {
            vec3 toLight = LightPosition[i].xyz - p;
            float d = length(toLight);
            if (d > LightAttenuation[i].w) continue;
            l = toLight / max(d, 1e-6);
            float falloff = dot(LightAttenuation[i].xyz, vec3(1.0, d, d * d));
            strength = falloff > 0.0 ? 1.0 / falloff : 1.0;
            if (type == 2) {
                float rho = dot(normalize(LightDirection[i].xyz), -l);
                float inner = LightSpot[i].y, outer = LightSpot[i].z;
                if (rho <= outer) continue;
                if (rho < inner) strength *= pow((rho - outer) / (inner - outer), LightSpot[i].x);
            }
        }
        float lambert = max(dot(n, l), 0.0);
        sumAmbient += strength * LightAmbient[i].rgb;
        sumDiffuse += strength * lambert * LightDiffuse[i].rgb;
        if (SPECULAR && lambert > 0.0) {
            float highlight = max(dot(n, normalize(toEye + l)), 0.0);
            sumSpecular += strength * pow(highlight, MatPower.x) * LightSpecular[i].rgb;
        }
    }
    vec3 color = matEmissive.rgb + matAmbient.rgb * (Ambient.rgb + sumAmbient) +
                 matDiffuse.rgb * sumDiffuse;
    VsDiffuse = clamp(vec4(color, matDiffuse.a), 0.0, 1.0);
    VsSpecular = clamp(vec4(matSpecular.rgb * sumSpecular, 0.0), 0.0, 1.0);
}

vec4 StageCoord(int stage, vec3 eyePosition, vec3 eyeNormal) {
    ivec4 c = StageCoords[stage];
    vec4 t;
    if (c.y == 1) t = vec4(eyeNormal, 1.0);
    else if (c.y == 2) t = vec4(eyePosition, 1.0);
    else if (c.y == 3) t = vec4(reflect(normalize(eyePosition), eyeNormal), 1.0);
    else t = vec4(c.x == 0 ? InTex0 : c.x == 1 ? InTex1 : InTex2, 1.0, 0.0);
    if (c.z != 0) {
        t = TexMatrix[stage] * t;
        if (c.w != 0) t.xy /= (c.z == 2 ? t.y : c.z == 3 ? t.z : t.w);
    }
    return t;
}

void main() {
    vec4 diffuse = Format.z != 0 ? InDiffuse : vec4(1.0);
    vec4 specular = Format.w != 0 ? InSpecular : vec4(0.0);
    VsTex3 = vec4(0.0);
    VsFog = 1.0;
    if (TRANSFORMED) {
        // Pre-transformed: pixels of the target, depth 0..1, reciprocal w.
        float w = InPosition.w > 0.0 ? 1.0 / InPosition.w : 1.0;
        vec2 ndc = (InPosition.xy + 0.5 - Viewport.xy) / Viewport.zw * 2.0 - 1.0;
        gl_Position = vec4(ndc, 2.0 * InPosition.z - 1.0, 1.0) * w;
        gl_ClipDistance[0] = 1.0;
        VsDiffuse = diffuse;
        VsSpecular = specular;
        VsTex0 = StageCoord(0, vec3(0.0), vec3(0.0));
        VsTex1 = StageCoord(1, vec3(0.0), vec3(0.0));
        VsTex2 = StageCoord(2, vec3(0.0), vec3(0.0));
        gl_PointSize = max(PointParams.x, 1.0);
        return;
    }
    vec4 world = World * vec4(InPosition.xyz, 1.0);
    vec4 eye = View * world;
    vec3 normal = mat3(NormalMatrix) * InNormal;
    if (LightingFlags.z != 0) normal = normalize(normal);
    if (LIT) {
        Light(eye.xyz, normal, diffuse, specular);
    } else {
        VsDiffuse = diffuse;
        VsSpecular = specular;
    }
    if (FOG) {
        float d = FogParams.z != 0.0 ? length(eye.xyz) : eye.z;
        VsFog = clamp((FogParams.y - d) / max(FogParams.y - FogParams.x, 1e-6), 0.0, 1.0);
    }
    VsTex0 = StageCoord(0, eye.xyz, normal);
    VsTex1 = StageCoord(1, eye.xyz, normal);
    VsTex2 = StageCoord(2, eye.xyz, normal);
    float size = PointParams.x;
    if (PointParams.w != 0.0) {
        float d = length(eye.xyz);
        size = Viewport.w * size * sqrt(1.0 / max(dot(PointScale.xyz, vec3(1.0, d, d * d)), 1e-6));
    }
    // A maximum of 0 sets no bound; a size of 0 still draws one pixel.
    size = max(size, PointParams.y);
    if (PointParams.z > 0.0) size = min(size, PointParams.z);
    gl_PointSize = max(size, 1.0);
    EmitPosition(Projection * eye);
    gl_ClipDistance[0] = DrawFlags.y != 0 ? dot(world, ClipPlane) : 1.0;
}
)";

const char* const FragmentPrelude = R"(
SHADE in vec4 VsDiffuse;
SHADE in vec4 VsSpecular;
in vec4 VsTex0;
in vec4 VsTex1;
in vec4 VsTex2;
in vec4 VsTex3;
in float VsFog;
uniform sampler2D Texture0;
uniform sampler2D Texture1;
uniform sampler2D Texture2;
uniform sampler2D Texture3;
out vec4 FragColor;
)";

const char* const FixedFragmentMain = R"(
vec4 Argument(int code, vec4 current, vec4 tex) {
    int base = code & 15;
    vec4 v = base == 0 ? VsDiffuse : base == 1 ? current : base == 2 ? tex :
             base == 3 ? TextureFactor : VsSpecular;
    if ((code & 0x20) != 0) v = vec4(v.a);
    if ((code & 0x10) != 0) v = 1.0 - v;
    return v;
}

vec4 Combine(int op, vec4 a, vec4 b) {
    if (op == 2) return a;
    if (op == 3) return b;
    if (op == 7) return a + b;
    if (op == 19) return vec4(a.rgb * b.rgb + a.a, a.a);
    if (op == 20) return vec4((1.0 - a.a) * b.rgb + a.rgb, a.a);
    return a * b;
}

bool UsesTexture(ivec4 s) {
    return (s.x != 3 && (s.y & 15) == 2) || (s.x != 2 && (s.z & 15) == 2);
}

vec4 Sample(int stage) {
    bool sprite = SPRITE;
    if (stage == 0) return texture(Texture0, sprite ? gl_PointCoord : VsTex0.xy);
    if (stage == 1) return texture(Texture1, sprite ? gl_PointCoord : VsTex1.xy);
    return texture(Texture2, sprite ? gl_PointCoord : VsTex2.xy);
}

bool PassesAlphaTest(float alpha) {
    int a = int(alpha * 255.0 + 0.5), ref = AlphaTest.z;
    int f = AlphaTest.y;
    return f == 8 || (f == 2 && a < ref) || (f == 3 && a == ref) || (f == 4 && a <= ref) ||
           (f == 5 && a > ref) || (f == 6 && a != ref) || (f == 7 && a >= ref);
}

void main() {
    vec4 current = VsDiffuse;
    for (int stage = 0; stage < STAGES; ++stage) {
        ivec4 color = StageColor[stage];
        ivec4 alpha = StageAlpha[stage];
        if (color.x == 1) break;
        bool hasTexture = color.w != 0;
        if (!hasTexture && (UsesTexture(color) || (alpha.x != 1 && UsesTexture(alpha)))) continue;
        vec4 tex = hasTexture ? Sample(stage) : vec4(1.0);
        vec3 rgb = Combine(color.x, Argument(color.y, current, tex),
                           Argument(color.z, current, tex)).rgb;
        float a = current.a;
        if (alpha.x != 1) {
            int op = alpha.x == 19 || alpha.x == 20 ? 2 : alpha.x;
            a = Combine(op, Argument(alpha.y, current, tex), Argument(alpha.z, current, tex)).a;
        }
        current = clamp(vec4(rgb, a), 0.0, 1.0);
    }
    if (SPECULAR) current.rgb = min(current.rgb + VsSpecular.rgb, 1.0);
    if (ALPHA_TEST && !PassesAlphaTest(current.a)) discard;
    if (FOG) current.rgb = mix(FogColor.rgb, current.rgb, VsFog);
    FragColor = current;
}
)";

const char* const CustomVertexEnd = R"(
#undef main
void main() {
    VsDiffuse = Format.z != 0 ? InDiffuse : vec4(1.0);
    VsSpecular = vec4(0.0);
    VsTex0 = VsTex1 = VsTex2 = VsTex3 = vec4(0.0);
    VsFog = 1.0;
    gl_PointSize = max(PointParams.x, 1.0);
    UserMain();
}
)";

// The features as constants, so that the compiler drops what a program does not use, or, without
// a variant, as decisions taken per vertex and per pixel from the state block.
std::string FeatureDefines(const FixedVariant* variant) {
    if (!variant) {
        return "#define LIT (LightingFlags.x != 0)\n"
               "#define FOG (FogParams.w != 0.0)\n"
               "#define ALPHA_TEST (AlphaTest.x != 0)\n"
               "#define SPECULAR (LightingFlags.w != 0)\n"
               "#define TRANSFORMED (Format.x != 0)\n"
               "#define SPRITE (DrawFlags.x != 0 && PointScale.w != 0.0)\n"
               "#define STAGES 3\n";
    }
    auto flag = [](const char* name, bool on) {
        return std::string("#define ") + name + (on ? " true\n" : " false\n");
    };
    return flag("LIT", variant->Lit) + flag("FOG", variant->Fog) +
           flag("ALPHA_TEST", variant->AlphaTest) + flag("SPECULAR", variant->Specular) +
           flag("TRANSFORMED", variant->Transformed) + flag("SPRITE", variant->Sprite) +
           "#define STAGES " + std::to_string(variant->Stages) + "\n";
}

std::string Header(bool flat, const FixedVariant* variant = nullptr) {
    return std::string("#version 330 core\n#define SHADE ") + (flat ? "flat" : "smooth") + "\n" +
           StateBlock + FeatureDefines(variant);
}

}  // namespace

std::uint32_t FixedVariant::Key() const {
    return std::uint32_t(Flat) | std::uint32_t(Lit) << 1 | std::uint32_t(Fog) << 2 |
           std::uint32_t(AlphaTest) << 3 | std::uint32_t(Specular) << 4 |
           std::uint32_t(Transformed) << 5 | std::uint32_t(Sprite) << 6 |
           std::uint32_t(Stages) << 7;
}

ShaderSources FixedProgramSources(bool flat, const FixedVariant* variant) {
    return {Header(flat, variant) + VertexPrelude + FixedVertexMain,
            Header(flat, variant) + FragmentPrelude + FixedFragmentMain};
}

ShaderSources CustomProgramSources(const ProgramDesc& desc, bool flat) {
    ShaderSources sources;
    sources.Vertex = Header(flat) + VertexPrelude + "#define main UserMain\n#line 1\n" +
                     desc.Vertex + CustomVertexEnd;
    if (desc.Fragment.empty()) {
        sources.Fragment = Header(flat) + FragmentPrelude + FixedFragmentMain;
    } else {
        sources.Fragment = Header(flat) + FragmentPrelude + "#line 1\n" + desc.Fragment;
    }
    return sources;
}

ShaderSources PresentProgramSources() {
    return {R"(#version 330 core
uniform vec4 Placement;  // x, y, width, height of the picture in the window's clip space
out vec2 Uv;
void main() {
    vec2 corner = vec2(gl_VertexID & 1, gl_VertexID >> 1);
    Uv = vec2(corner.x, 1.0 - corner.y);
    gl_Position = vec4(Placement.xy + corner * Placement.zw, 0.0, 1.0);
}
)",
            R"(#version 330 core
uniform sampler2D Picture;
uniform sampler2D Ramp;  // 256 x 1, one channel per colour
in vec2 Uv;
out vec4 FragColor;
float Lookup(float v, int channel) {
    return texture(Ramp, vec2((v * 255.0 + 0.5) / 256.0, 0.5))[channel];
}
void main() {
    vec4 c = texture(Picture, Uv);
    FragColor = vec4(Lookup(c.r, 0), Lookup(c.g, 1), Lookup(c.b, 2), 1.0);
}
)"};
}

}  // namespace w9::gfx::gl
