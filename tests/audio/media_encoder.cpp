// The media encoder of the platform tests, built into these tests too: they encode their own
// music tracks.
#include "platform/media_encoder.cpp"
