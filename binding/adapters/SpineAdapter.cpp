// SpineAdapter: skeletal animations by value, completions as events.
#include "binding/adapters/SpineAdapter.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <stdexcept>
#include <vector>

#include "binding/adapters/AdapterText.h"
#include "binding/adapters/Checked.h"
#include "engine/core/Fields.h"

namespace Morvel {

namespace {

// "true" or "false" in any letter case, spaces around allowed; anything else is an error.
bool ParseFlag(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  const auto last = text.find_last_not_of(" \t");
  std::string word = first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
  std::transform(word.begin(), word.end(), word.begin(), [](unsigned char c) { return std::tolower(c); });
  if (word == "true") return true;
  if (word == "false") return false;
  throw std::invalid_argument("not a loop flag: " + text);
}

const std::string& Piece(const std::vector<std::string>& pieces, size_t index) {
  if (index >= pieces.size()) throw std::out_of_range("too few pieces");
  return pieces[index];
}

}  // namespace

void SpineAdapter::SetValue(std::optional<std::string> v) {
  if (!v || v->empty()) return;
  try {
    Play(Checked(Target, "Target"), *v);
  } catch (const std::exception&) {
    // A value the skeleton cannot play leaves it as the write had got it.
  }
}

void SpineAdapter::Play(engine::skeleton::SkeletonGraphic& graphic, const std::string& v) {
  const auto pieces = Split(v, ',');
  const auto skeleton = graphic.skeleton();
  const auto state = graphic.animationState();
  if (!skeleton || !state) throw engine::InvalidOperationException("the graphic shows no skeleton");
  if (Clear) {
    skeleton->SetToSetupPose();
    state->ClearTracks();
  }
  const std::string& preferred = Piece(pieces, 0);
  const bool loop = ParseFlag(Piece(pieces, 1));
  if (skeleton->Data().FindAnimation(preferred) != nullptr) {
    state->SetAnimation(0, preferred, loop);
  } else {
    state->SetAnimation(0, Piece(pieces, 2), loop);
  }

  const auto& asset = graphic.skeletonDataAsset();
  if (!asset || asset->name() == assetName_) return;
  // The state's one completion slot may already serve someone (a script): it keeps being told first.
  state->onComplete = [previous = std::move(state->onComplete),
                       report = lifeline_.Guard(this, [this](engine::skeleton::TrackEntry&) {
                         if (onAction_) onAction_(std::string());
                       })](engine::skeleton::TrackEntry& entry) mutable {
    if (previous) previous(entry);
    report(entry);
  };
  assetName_ = asset->name();
}

void SpineAdapter::Transfer(engine::Fields& fields) {
  AdapterBaseT::Transfer(fields);
  fields("Clear", Clear);
  fields("ActBindTo", ActBindTo);
}

}  // namespace Morvel
