// A relay between scripts and the platform side: a script installs an action, answers that arrive
// for this object (from scripts, or from the platform addressing the object by name) go to it
// through resp, and callAndroid asks the current Android activity to run one of its methods.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Behaviour.h"

class HostMessage : public engine::Behaviour {
 public:
  static constexpr const char* TYPE_NAME = "HostMessage";
  std::string TypeName() const override { return TYPE_NAME; }

  using OnAction = std::function<void(const std::string&)>;
  // Runs the activity's method `name` with one text argument. The composition root installs the
  // one of the platform it runs on; without one a call is logged and dropped.
  using ActivityCaller = std::function<void(const std::string& method, const std::string& argument)>;

  OnAction onAction;

  void setAction(OnAction action) { onAction = std::move(action); }
  void resp(const std::string& msg);
  void callAndroid(const std::string& name);

  static void SetActivityCaller(ActivityCaller caller);
};
