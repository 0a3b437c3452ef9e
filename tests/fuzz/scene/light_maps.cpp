// A level's baked light as a level reads it and composes a light map from it: the sources
// ("Torch.ini"), the light-map planes ("LMPInfo") and the sun, moon and first lamp's blend files of
// a light map. The first byte chooses the light map's size (one above 256 stores its texels'
// places in 16 bits), the planes' 16-bit rectangles, 16-bit texels and night vision.
#include <map>
#include <string>
#include <vector>

#include "core/files/text_reader.h"
#include "fuzz/support/fuzz_input.h"
#include "scene/light_maps/baked_light_sources.h"
#include "scene/light_maps/light_map_composer.h"
#include "scene/light_maps/light_map_plane.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace w9;
    if (size == 0) return 0;
    const std::uint8_t choice = data[0];
    auto parts = fuzz::SplitParts(fuzz::Bytes(data + 1, size - 1), 5);
    TextReader torch =
        TextReader::OverMemory(fuzz::Text(parts[0].data(), parts[0].size()), "Torch.ini");
    BakedLightSources sources;
    sources.Read(torch);
    for (int source : {SunSource, MoonSource, FirstLampSource})
        sources.SetState(source, BakedSourceState::On);

    const int lightMapSize = choice & 1 ? 300 : 32;
    ReadLightmapPlanes(parts[1], choice & 2, lightMapSize);

    constexpr int Slot = 5;
    std::map<std::string, std::vector<std::uint8_t>> files;
    files[SunBlendName(Slot, 0)].assign(parts[2].begin(), parts[2].end());
    files[MoonBlendName(Slot, 0)].assign(parts[3].begin(), parts[3].end());
    files[LightBlendName(FirstLampSource, 0)].assign(parts[4].begin(), parts[4].end());
    LightMapRequest request;
    request.Size = lightMapSize;
    request.SixteenBit = choice & 4;
    request.NightVision = choice & 8;
    request.Slot = Slot;
    request.ReadEntry = [&files](const std::string& name) {
        auto found = files.find(name);
        return found == files.end() ? std::vector<std::uint8_t>{} : found->second;
    };
    std::vector<std::uint8_t> switchStates{1, 0, 1};
    std::vector<std::uint32_t> switchMasks(switchStates.size());
    std::vector<std::uint32_t> texels =
        ComposeLightMap(request, sources, {switchStates, switchMasks});
    LightMapColours(texels, request.SixteenBit);
    return 0;
}
