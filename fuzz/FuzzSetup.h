// What every fuzz target needs once before its first input: this thread is the main thread, and the
// log stays off the terminal (the inputs are malformed on purpose, so errors are expected).
#pragma once

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"

inline void PrepareFuzzing() {
  static const bool ready = [] {
    engine::MainThread::Adopt();
    engine::Debug::SetTerminalSink(false);
    return true;
  }();
  (void)ready;
}
