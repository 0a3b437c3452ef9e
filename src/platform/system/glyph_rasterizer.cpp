#include "platform/system/glyph_rasterizer.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <array>
#include <cctype>
#include <mutex>

#include "platform/system/text_1251.h"

namespace w9 {

namespace {

struct FamilyChoice {
    std::string_view Asked;
    std::string_view Installed;
};

// Our look-alike for each family name the font descriptions use.
constexpr std::array<FamilyChoice, 8> FamilyChoices = {{
    {"Arial", "DejaVu Sans"},
    {"MS Sans Serif", "DejaVu Sans"},
    {"Tahoma", "DejaVu Sans"},
    {"Verdana", "DejaVu Sans"},
    {"Times New Roman", "DejaVu Serif"},
    {"Georgia", "DejaVu Serif"},
    {"Courier New", "DejaVu Sans Mono"},
    {"Lucida Console", "DejaVu Sans Mono"},
}};

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

int CeilPixels(FT_Pos value) { return static_cast<int>((value + 63) >> 6); }
int RoundPixels(FT_Pos value) { return static_cast<int>((value + 32) >> 6); }

struct MatchedFile {
    std::string Path;
    int Index = 0;
    bool Bold = false;
    bool Italic = false;
};

std::optional<MatchedFile> FindFontFile(const std::string& family, bool bold, bool italic) {
    static std::once_flag once;
    std::call_once(once, [] { FcInit(); });
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return std::nullopt;
    std::optional<MatchedFile> found;
    FcChar8* file = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
        found = MatchedFile{reinterpret_cast<const char*>(file)};
        FcPatternGetInteger(match, FC_INDEX, 0, &found->Index);
        int weight = FC_WEIGHT_REGULAR;
        int slant = FC_SLANT_ROMAN;
        FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
        FcPatternGetInteger(match, FC_SLANT, 0, &slant);
        found->Bold = weight >= FC_WEIGHT_DEMIBOLD;
        found->Italic = slant != FC_SLANT_ROMAN;
    }
    FcPatternDestroy(match);
    return found;
}

}  // namespace

std::string InstalledFamilyFor(std::string_view family) {
    for (const FamilyChoice& choice : FamilyChoices) {
        if (SameName(choice.Asked, family)) return std::string(choice.Installed);
    }
    return std::string(family);
}

struct FontFace::Impl {
    FT_Library Library = nullptr;
    FT_Face Face = nullptr;
    std::string FileName;
    bool MakeBold = false;  // the face lacks the weight or slant, so it is made
    bool MakeItalic = false;

    ~Impl() {
        if (Face) FT_Done_Face(Face);
        if (Library) FT_Done_FreeType(Library);
    }
};

FontFace::FontFace(std::unique_ptr<Impl> impl) : m_Impl(std::move(impl)) {}
FontFace::~FontFace() = default;

std::unique_ptr<FontFace> FontFace::Open(const FontRequest& request, std::string& error) {
    if (request.PixelHeight <= 0) {
        error = "Font \"" + request.Family + "\": the height must be above 0.";
        return nullptr;
    }
    std::optional<MatchedFile> file =
        FindFontFile(InstalledFamilyFor(request.Family), request.Bold, request.Italic);
    if (!file) {
        error = "No installed font matches \"" + request.Family + "\".";
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->FileName = file->Path;
    if (FT_Init_FreeType(&impl->Library) != 0 ||
        FT_New_Face(impl->Library, file->Path.c_str(), file->Index, &impl->Face) != 0 ||
        FT_Set_Pixel_Sizes(impl->Face, 0, static_cast<FT_UInt>(request.PixelHeight)) != 0) {
        error = "The font file " + file->Path + " cannot be read.";
        return nullptr;
    }
    FT_Select_Charmap(impl->Face, FT_ENCODING_UNICODE);
    impl->MakeBold = request.Bold && !file->Bold;
    impl->MakeItalic = request.Italic && !file->Italic;
    return std::unique_ptr<FontFace>(new FontFace(std::move(impl)));
}

GlyphBitmap FontFace::Render(std::uint8_t code) const {
    GlyphBitmap glyph;
    FT_Face face = m_Impl->Face;
    FT_UInt index = FT_Get_Char_Index(face, UnicodeOf1251(code));
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0) return glyph;
    if (m_Impl->MakeBold) FT_GlyphSlot_Embolden(face->glyph);
    if (m_Impl->MakeItalic) FT_GlyphSlot_Oblique(face->glyph);
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) return glyph;
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    glyph.Advance = RoundPixels(face->glyph->advance.x);
    glyph.Left = face->glyph->bitmap_left;
    glyph.Top = Ascent() - face->glyph->bitmap_top;
    glyph.Width = static_cast<int>(bitmap.width);
    glyph.Height = static_cast<int>(bitmap.rows);
    glyph.Alpha.resize(static_cast<std::size_t>(glyph.Width) * glyph.Height);
    for (int row = 0; row < glyph.Height; ++row) {
        const unsigned char* source =
            bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
        std::copy(source, source + glyph.Width,
                  glyph.Alpha.begin() + static_cast<std::ptrdiff_t>(row) * glyph.Width);
    }
    return glyph;
}

TextExtent FontFace::Measure(std::string_view text) const {
    TextExtent extent{0, Ascent() + Descent()};
    FT_Face face = m_Impl->Face;
    for (char c : text) {
        FT_UInt index = FT_Get_Char_Index(face, UnicodeOf1251(static_cast<std::uint8_t>(c)));
        if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0) continue;
        if (m_Impl->MakeBold) FT_GlyphSlot_Embolden(face->glyph);
        extent.Width += RoundPixels(face->glyph->advance.x);
    }
    return extent;
}

int FontFace::Ascent() const { return CeilPixels(m_Impl->Face->size->metrics.ascender); }
int FontFace::Descent() const { return CeilPixels(-m_Impl->Face->size->metrics.descender); }
const std::string& FontFace::FileName() const { return m_Impl->FileName; }

}  // namespace w9
