// Saves of older versions were three loose files of one name: the description (".dsc"), the
// save text (".sav") and the script state (".w9q"); a gameplay record kept its start save and
// events in ".sav" and its camera in ".rcm". At start-up each set is moved into a backup folder
// and packed into one package of the present form.
#pragma once

#include <functional>
#include <string_view>

namespace w9 {

// What the conversion shows while it runs; any part may be empty.
struct ConversionProgress {
    std::function<void(std::string_view caption, int files)> Begin;
    std::function<void(std::string_view text)> File;
    std::function<void()> Step;
    std::function<void()> End;
};

// Both passes, saves and gameplay records.
void ConvertOldSaves(const ConversionProgress& progress);

}  // namespace w9
