// A quest host that plays no game: every game function gives 0, talks get no answer and errors
// are dropped, so that a quest program can load and run with nothing around it.
#pragma once

#include "script/script_host.h"

namespace w9::fuzz {

class QuietHost final : public ScriptHost {
public:
    void CallGameFunction(int, ScriptArguments, ScriptValue&) override {}
};

}  // namespace w9::fuzz
