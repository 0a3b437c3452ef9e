// Videos from descriptions: each "videos/<name>.video" gives the files it becomes, its size,
// frame rate and length, a background colour and timed layers (SVG pictures, lines of text,
// colour fills) that fade in and out and slowly pan and zoom. The baker draws it frame by frame
// and encodes it as VP8 in WebM, with fixed encoder settings so that a bake gives the same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bake/bake_job.h"

namespace w9::bake {

enum class VideoLayerKind { Picture, Text, Fill };

struct VideoLayer {
    VideoLayerKind Kind = VideoLayerKind::Fill;
    std::string Source;               // the SVG file of a picture, relative to the assets
    std::string Text;                 // a text's line
    int Line = 0;                     // in the description, for errors
    double From = 0, To = -1;         // seconds; a To below 0 lasts to the end
    double FadeIn = 0, FadeOut = 0;   // seconds
    double Alpha = 1;                 // the most it covers, 0 to 1
    double ZoomFrom = 1, ZoomTo = 1;  // about the frame's centre
    double PanFromX = 0, PanFromY = 0, PanToX = 0, PanToY = 0;  // pixels
    std::string Colour = "#000000";                             // of a text or a fill
    double X = -1, Y = -1;                                      // a text's anchor; -1 centres it
    double Size = 32;                                           // a text's height in pixels
    std::string Font = "Liberation Sans";
    bool Bold = false;
    double Spacing = 0;  // extra pixels between a text's letters
};

struct VideoScript {
    std::vector<std::string> Outputs;  // files in the game folder
    int Width = 640, Height = 360;
    int Rate = 25;      // frames per second
    double Length = 3;  // seconds
    std::string Background = "#000000";
    std::vector<VideoLayer> Layers;

    int FrameCount() const;
    // The picture files the layers draw, in order, each once.
    std::vector<std::string> Pictures() const;
};

// Reads a description; a SourceError naming `file` and the line on a bad one.
VideoScript ParseVideoScript(const std::string& text, const std::string& file);

// Draws and encodes the video; `pictures` holds the SVG text of each of script.Pictures().
std::vector<std::uint8_t> RenderVideo(const VideoScript& script,
                                      const std::vector<std::string>& pictures,
                                      const std::string& file);

void AddVideoJobs(const BakeSources& sources, std::vector<BakeJob>& jobs);

}  // namespace w9::bake
