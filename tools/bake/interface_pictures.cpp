#include "bake/interface_pictures.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <sstream>

#include "bake/svg_picture.h"
#include "platform/gfx/image_encode.h"

namespace w9::bake {

namespace {

constexpr const char* PictureTable = "interface/pictures.txt";
// Further tables, one for each screen that has its own author.
constexpr const char* ScreenTables = "interface/screens/";
constexpr const char* StateTable = "interface/states.txt";
constexpr const char* TemplateFolder = "interface/templates/";
constexpr int LayoutWidth = 800;
constexpr int StateGap = 2;
constexpr int JpegQuality = 90;  // blank rows between the states of a sheet

// Words of a table line; a word in double quotes may hold blanks.
std::vector<std::string> Words(const std::string& line, const std::string& name, int number) {
    std::vector<std::string> words;
    std::size_t at = 0;
    while (true) {
        at = line.find_first_not_of(" \t\r", at);
        if (at == std::string::npos || line[at] == '#') break;
        if (line[at] == '"') {
            std::size_t close = line.find('"', at + 1);
            if (close == std::string::npos)
                throw SourceError(name, number, "a quote is not closed");
            words.push_back(line.substr(at, close - at + 1));
            at = close + 1;
        } else {
            std::size_t end = line.find_first_of(" \t\r", at);
            words.push_back(line.substr(at, end == std::string::npos ? end : end - at));
            at = end;
        }
    }
    return words;
}

template <typename Row>
void ForEachRow(const BakeSources& sources, const char* table, Row row) {
    std::istringstream in(sources.Text(table));
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        std::vector<std::string> words = Words(line, table, number);
        if (!words.empty()) row(words, number);
    }
}

std::map<std::string, PictureState> ReadStates(const BakeSources& sources) {
    std::map<std::string, PictureState> states;
    ForEachRow(sources, StateTable, [&](const std::vector<std::string>& words, int number) {
        if (words.size() < 2) throw SourceError(StateTable, number, "a state needs a suffix");
        PictureState state;
        state.Name = words[0];
        state.Row = fmt::format("{}", fmt::join(words, " "));
        state.Suffix = words[1] == "-" ? "" : words[1];
        for (std::size_t i = 2; i < words.size(); ++i) {
            std::size_t equals = words[i].find('=');
            if (equals == std::string::npos) {
                throw SourceError(StateTable, number, "\"" + words[i] + "\" is no name=value");
            }
            state.Values[words[i].substr(0, equals)] = words[i].substr(equals + 1);
        }
        states[state.Name] = state;
    });
    return states;
}

PictureRow ReadRow(const std::string& table, const std::vector<std::string>& words, int number,
                   const std::map<std::string, PictureState>& states) {
    auto fail = [&](const std::string& what) { throw SourceError(table, number, what); };
    if (words.size() < 5) fail("a row is: name, size, template, caption, states");
    PictureRow row;
    row.Table = table;
    row.Line = number;
    // A name in quotes may hold blanks, as pictures named after a car type do.
    row.Name = words[0];
    if (row.Name.front() == '"') {
        row.Name = row.Name.substr(1, row.Name.size() - 2);
        if (row.Name.empty()) fail("the name is empty");
    }
    if (std::sscanf(words[1].c_str(), "%dx%d", &row.Width, &row.Height) != 2 || row.Width <= 0 ||
        row.Height <= 0) {
        fail("the size \"" + words[1] + "\" is not WIDTHxHEIGHT");
    }
    row.Template = words[2];
    if (words[3].size() < 2 || words[3].front() != '"') fail("the caption must be quoted");
    row.Caption = words[3].substr(1, words[3].size() - 2);
    for (std::size_t i = 4; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (word[0] == '@') {
            row.Resolution = std::atoi(word.c_str() + 1);
            if (row.Resolution < 320) fail("the screen width \"" + word + "\" is too small");
        } else if (word == "+bmp") {
            row.AlsoBmp = true;
        } else if (word == "+jpg") {
            row.AlsoJpeg = true;
        } else if (std::size_t equals = word.find('='); equals != std::string::npos) {
            row.Values[word.substr(0, equals)] = word.substr(equals + 1);
        } else if (states.count(word)) {
            row.States.push_back(word);
        } else {
            fail("\"" + word + "\" is no state of " + StateTable);
        }
    }
    if (row.States.empty()) fail("a picture needs at least one state");
    return row;
}

// Values a template gives itself in a comment "<!-- defaults: NAME=value ... -->", used where
// neither the row nor the state gives one.
std::map<std::string, std::string> TemplateDefaults(const std::string& svg) {
    std::map<std::string, std::string> defaults;
    std::size_t start = svg.find("<!-- defaults:");
    if (start == std::string::npos) return defaults;
    std::size_t end = svg.find("-->", start);
    std::istringstream words(svg.substr(start + 14, end - start - 14));
    for (std::string word; words >> word;) {
        std::size_t equals = word.find('=');
        if (equals != std::string::npos) defaults[word.substr(0, equals)] = word.substr(equals + 1);
    }
    return defaults;
}

int ToPixels(int layout, int resolution) {
    return int(std::lround(double(layout) * resolution / LayoutWidth));
}

std::vector<BakeOutput> BakeRow(const BakeSources& sources, const PictureRow& row,
                                const std::map<std::string, PictureState>& states) {
    std::string templateName = TemplateFolder + row.Template + ".svg";
    std::string svg = sources.Text(templateName);
    int width = ToPixels(row.Width, row.Resolution);
    int height = ToPixels(row.Height, row.Resolution);
    int count = int(row.States.size());
    w9::bake::Pixels sheet(width, height * count + StateGap * (count - 1));

    std::string base = row.Name.substr(row.Name.rfind('/') + 1);
    std::vector<BakeOutput> outputs;
    std::unique_ptr<w9::bake::Pixels> first;
    for (int i = 0; i < count; ++i) {
        const PictureState& state = states.at(row.States[i]);
        std::map<std::string, std::string> values = state.Values;
        for (const auto& [key, value] : row.Values) values[key] = value;
        values["W"] = std::to_string(row.Width);
        values["H"] = std::to_string(row.Height);
        values["CAPTION"] = EscapeXml(row.Caption);
        values["STATE"] = state.Name;
        for (const auto& [key, value] : TemplateDefaults(svg)) values.try_emplace(key, value);
        std::string filled = FillTemplate(svg, values, templateName);
        w9::bake::Pixels picture = RenderSvg(filled, width, height, templateName);
        int top = i * (height + StateGap);
        sheet.Paste(picture, 0, top);
        if (!first) first = std::make_unique<w9::bake::Pixels>(picture);
        std::string description =
            SpriteDescription(base + ".tga", 0, top, width, height, row.Resolution);
        outputs.push_back(
            {row.Name + state.Suffix + ".w9b", {description.begin(), description.end()}});
    }
    outputs.push_back({row.Name + ".tga", EncodeTga(sheet)});
    if (row.AlsoBmp) outputs.push_back({row.Name + ".bmp", EncodeBmp(*first)});
    if (row.AlsoJpeg) {
        std::vector<std::uint8_t> rgb;
        for (std::uint32_t p : first->Argb) {
            rgb.insert(rgb.end(), {std::uint8_t(p >> 16), std::uint8_t(p >> 8), std::uint8_t(p)});
        }
        std::string error;
        std::optional<std::vector<std::uint8_t>> jpeg =
            gfx::EncodeJpeg(rgb, first->Width, first->Height, JpegQuality, error);
        if (!jpeg) throw SourceError(row.Table, row.Line, error);
        outputs.push_back({row.Name + ".jpg", std::move(*jpeg)});
    }
    return outputs;
}

}  // namespace

namespace {

// A small arithmetic over the template's numeric variables: + - * / and parentheses.
class Expression {
public:
    Expression(std::string_view text, const std::map<std::string, std::string>& values)
        : m_Text(text), m_Values(values) {}

    std::optional<double> Evaluate() {
        std::optional<double> value = Sum();
        Skip();
        if (m_At != m_Text.size()) return std::nullopt;
        return value;
    }

private:
    void Skip() {
        while (m_At < m_Text.size() && m_Text[m_At] == ' ') ++m_At;
    }
    bool Take(char c) {
        Skip();
        if (m_At < m_Text.size() && m_Text[m_At] == c) {
            ++m_At;
            return true;
        }
        return false;
    }
    std::optional<double> Sum() {
        std::optional<double> value = Product();
        while (value) {
            if (Take('+')) {
                std::optional<double> right = Product();
                value = right ? std::optional(*value + *right) : std::nullopt;
            } else if (Take('-')) {
                std::optional<double> right = Product();
                value = right ? std::optional(*value - *right) : std::nullopt;
            } else {
                break;
            }
        }
        return value;
    }
    std::optional<double> Product() {
        std::optional<double> value = Factor();
        while (value) {
            if (Take('*')) {
                std::optional<double> right = Factor();
                value = right ? std::optional(*value * *right) : std::nullopt;
            } else if (Take('/')) {
                std::optional<double> right = Factor();
                value = right && *right != 0 ? std::optional(*value / *right) : std::nullopt;
            } else {
                break;
            }
        }
        return value;
    }
    std::optional<double> Factor() {
        Skip();
        if (Take('(')) {
            std::optional<double> value = Sum();
            return Take(')') ? value : std::nullopt;
        }
        if (Take('-')) {
            std::optional<double> value = Factor();
            return value ? std::optional(-*value) : std::nullopt;
        }
        std::size_t start = m_At;
        if (m_At < m_Text.size() && std::isupper(static_cast<unsigned char>(m_Text[m_At]))) {
            while (m_At < m_Text.size() &&
                   (std::isupper(static_cast<unsigned char>(m_Text[m_At])) ||
                    std::isdigit(static_cast<unsigned char>(m_Text[m_At])) ||
                    m_Text[m_At] == '_')) {
                ++m_At;
            }
            auto found = m_Values.find(std::string(m_Text.substr(start, m_At - start)));
            if (found == m_Values.end()) return std::nullopt;
            char* end = nullptr;
            double value = std::strtod(found->second.c_str(), &end);
            if (found->second.empty() || *end) return std::nullopt;
            return value;
        }
        while (m_At < m_Text.size() &&
               (std::isdigit(static_cast<unsigned char>(m_Text[m_At])) || m_Text[m_At] == '.')) {
            ++m_At;
        }
        if (start == m_At) return std::nullopt;
        return std::strtod(std::string(m_Text.substr(start, m_At - start)).c_str(), nullptr);
    }

    std::string_view m_Text;
    const std::map<std::string, std::string>& m_Values;
    std::size_t m_At = 0;
};

// Whether braces hold a template variable or sum (upper-case names, numbers, operators) rather
// than a rule of the document's own style sheet.
bool IsPlaceholder(std::string_view inside) {
    if (inside.empty()) return false;
    char first = inside[0];
    if (!std::isupper(static_cast<unsigned char>(first)) &&
        !std::isdigit(static_cast<unsigned char>(first)) && first != '-' && first != '(') {
        return false;
    }
    return std::all_of(inside.begin(), inside.end(), [](char c) {
        return std::isupper(static_cast<unsigned char>(c)) ||
               std::isdigit(static_cast<unsigned char>(c)) ||
               std::string_view("_+-*/(). ").find(c) != std::string_view::npos;
    });
}

}  // namespace

std::string FillTemplate(const std::string& text, const std::map<std::string, std::string>& values,
                         const std::string& sourceName) {
    std::string out;
    std::size_t at = 0;
    while (true) {
        std::size_t open = text.find('{', at);
        if (open == std::string::npos) break;
        std::size_t close = text.find('}', open);
        if (close == std::string::npos ||
            !IsPlaceholder(std::string_view(text).substr(open + 1, close - open - 1))) {
            out.append(text, at, open + 1 - at);
            at = open + 1;
            continue;
        }
        std::string inside = text.substr(open + 1, close - open - 1);
        out.append(text, at, open - at);
        if (auto found = values.find(inside); found != values.end()) {
            out += found->second;
        } else if (std::optional<double> value = Expression(inside, values).Evaluate()) {
            out += fmt::format("{:.3f}", *value);
        } else {
            throw SourceError(sourceName, LineAt(text, open),
                              "{" + inside + "} names a variable that no state or row gives");
        }
        at = close + 1;
    }
    out.append(text, at);
    return out;
}

std::string SpriteDescription(const std::string& masterName, int left, int top, int width,
                              int height, int resolution) {
    std::string rectangle =
        fmt::format("MasterName \"{}\"\nStartX {} StartY {} Width {} Height {}\n", masterName, left,
                    top, width, height);
    return fmt::format("Resolution {}\n{}\n{}Scale {:g}\n", resolution, rectangle, rectangle,
                       double(LayoutWidth) / resolution);
}

void AddInterfacePictures(const BakeSources& sources, std::vector<BakeJob>& jobs) {
    auto states = std::make_shared<const std::map<std::string, PictureState>>(ReadStates(sources));
    std::vector<std::string> tables = {PictureTable};
    for (const std::string& file : sources.FilesUnder(ScreenTables)) {
        if (file.ends_with(".txt")) tables.push_back(file);
    }
    // A name drawn twice would leave it to chance which row wins.
    std::map<std::string, std::string> drawnAt;
    for (const std::string& table : tables) {
        ForEachRow(sources, table.c_str(), [&](const std::vector<std::string>& words, int number) {
            auto row = std::make_shared<const PictureRow>(ReadRow(table, words, number, *states));
            std::string key = row->Name;
            std::transform(key.begin(), key.end(), key.begin(),
                           [](unsigned char c) { return char(std::tolower(c)); });
            std::string here = fmt::format("{}:{}", table, number);
            auto [earlier, added] = drawnAt.emplace(key, here);
            if (!added) {
                throw SourceError(table, number,
                                  "\"" + row->Name + "\" is drawn already at " + earlier->second);
            }
            BakeJob job;
            job.Name = row->Name;
            // The row and the states it uses are part of the recipe, so that editing one redoes
            // only the pictures that it draws.
            job.Recipe = "picture/1 " + fmt::format("{}", fmt::join(words, " "));
            for (const std::string& state : row->States) job.Recipe += "\n" + states->at(state).Row;
            job.Sources = {TemplateFolder + row->Template + ".svg"};
            for (const std::string& state : row->States) {
                job.Outputs.push_back(row->Name + states->at(state).Suffix + ".w9b");
            }
            job.Outputs.push_back(row->Name + ".tga");
            if (row->AlsoBmp) job.Outputs.push_back(row->Name + ".bmp");
            if (row->AlsoJpeg) job.Outputs.push_back(row->Name + ".jpg");
            job.Run = [row, states](const BakeSources& sources) {
                return BakeRow(sources, *row, *states);
            };
            jobs.push_back(std::move(job));
        });
    }
}

}  // namespace w9::bake
