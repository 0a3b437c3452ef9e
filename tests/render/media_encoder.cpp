// The media encoder of the platform tests, built into these tests too: they encode their own
// videos.
#include "platform/media_encoder.cpp"
