#pragma once

#include "switch/progress_stage.h"

namespace velmora {

// Where a transaction reports the stage it has reached. The caller decides where the report goes; a
// report that nobody listens to must cost the transaction nothing.
class ProgressSink {
public:
    virtual void report(ProgressStage stage) = 0;

protected:
    ~ProgressSink() = default;
};

}  // namespace velmora
