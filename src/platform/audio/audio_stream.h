// A long sound played while it is decoded, such as a music track or the sound of a video. The
// device that opened it refills it in its frame update.
#pragma once

namespace w9 {

enum class StreamState { Stopped, Playing, Paused, Ended };

class AudioStream {
public:
    virtual ~AudioStream() = default;

    // Starts or resumes from the current position; an ended stream starts again from the start.
    virtual void Play() = 0;
    virtual void Pause() = 0;
    // Halts and goes back to the start.
    virtual void Stop() = 0;
    // Moves to that time (seconds, clamped to the track) and keeps playing or pausing as before;
    // an ended stream plays on from there, so a loop is a seek to 0 on the end notice.
    virtual void Seek(double seconds) = 0;

    virtual StreamState State() const = 0;
    // Seconds of sound played since the start of the track.
    virtual double Position() const = 0;
    // Seconds; 0 when the source cannot tell.
    virtual double Duration() const = 0;

    virtual void SetGain(float gain) = 0;
    void SetVolume(int hundredthsDb);

    // True once for each time the stream played to its end.
    virtual bool TakeEnded() = 0;
};

}  // namespace w9
