// VideoMng: the play/skip/stop cycle over the engine's video player.
#include "widgets/VideoMng.h"

#include <chrono>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/media/VideoClip.h"
#include "engine/media/VideoPlayer.h"

namespace {
// Runs a video from Play to Stop and finds its end by polling. Play notes the start second, starts
// the player and schedules a check by name; InvokeMethod turns that name into CheckVidoStatus,
// which calls Stop near the end. Skip leads to the same Stop, so onComplete has a single call
// site. The clock is shared by all instances.
class EpochClock final : public engine::ClockSource {
 public:
  double Now() const override {
    auto since = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration<double>(since).count();
  }
};

std::shared_ptr<engine::ClockSource>& TimeSource() {
  static std::shared_ptr<engine::ClockSource> source = std::make_shared<EpochClock>();
  return source;
}

constexpr const char* CHECK_METHOD = "CheckVidoStatus";
constexpr double CHECK_INTERVAL = 0.1;
}  // namespace

// In seconds, 2.5 becomes 2 and 3.5 becomes 4; in milliseconds, 2.5 s becomes 2500.
int64_t VideoMng::GetTimeStamp(bool bflag) {
  double seconds = TimeSource()->Now();
  // nearbyint rounds halves to even under the default rounding mode.
  return static_cast<int64_t>(std::nearbyint(bflag ? seconds : seconds * 1000.0));
}

void VideoMng::SetTimeSource(std::shared_ptr<engine::ClockSource> source) {
  TimeSource() = source ? std::move(source) : std::make_shared<EpochClock>();
}

void VideoMng::SetClip(const std::shared_ptr<engine::VideoClip>& clip) {
  if (engine::IsNull(video))
    throw std::logic_error("VideoMng on \"" + name() + "\" has no video player; set its video field");
  video->SetClip(clip);
}

void VideoMng::Play() {
  if (engine::IsNull(video))
    throw std::logic_error("VideoMng on \"" + name() + "\" has no video player; set its video field");
  startSec = GetTimeStamp(true);
  video->gameObject()->SetActive(true);
  video->Play();
  frameCount = static_cast<int>(video->frameCount());
  // Drops the schedule of an earlier Play, so a replay does not run two checks.
  CancelInvoke(CHECK_METHOD);
  InvokeRepeating(CHECK_METHOD, CHECK_INTERVAL, CHECK_INTERVAL);
}

void VideoMng::Stop() {
  CancelInvoke(CHECK_METHOD);
  if (!engine::IsNull(video)) {
    video->gameObject()->SetActive(false);
    video->Stop();
  }
  // Comes last, so a callback that calls Play again does not have its new schedule cancelled by
  // this Stop.
  if (onComplete) onComplete();
}

void VideoMng::Skip() {
  if (skipTime == 0) return;
  // Compares whole seconds: a start of 100 and a present of 103 give 3, which honours a skipTime
  // of 3 but not 3.5.
  if (skipTime <= static_cast<double>(GetTimeStamp(true) - startSec)) Stop();
}

void VideoMng::CheckVidoStatus() {
  if (engine::IsNull(video)) return;
  // Frames count from 0: of 100 frames, frame 98 leaves 2 and plays on, while frame 99 leaves 1
  // and stops.
  if (frameCount - video->frame() <= 1) Stop();
}

bool VideoMng::InvokeMethod(const std::string& methodName) {
  if (methodName == CHECK_METHOD) {
    CheckVidoStatus();
    return true;
  }
  return Behaviour::InvokeMethod(methodName);
}

void VideoMng::Transfer(engine::Fields& fields) {
  Behaviour::Transfer(fields);
  fields("video", video);
  fields("skipTime", skipTime);
}
