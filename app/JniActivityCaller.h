// The host message relay's way to the current activity over JNI: a script's callAndroid(name) runs
// the activity's method `name` taking one text, found on the object the player class publishes in
// its static field "currentActivity" (the app's own on a phone, the desktop stand-in in the JVM the
// shell starts). Kept beside the JNI transport, for the same reason: only the executable and the
// suites that start a JVM link libjvm.
#pragma once

#include <string>

namespace gameshell {

// Runs `method` of the current activity with `argument`; main thread. Throws when there is no
// current activity, no such method of one text argument, or the method throws (the Java message).
// Method ids are looked up once per name and activity class.
void CallActivity(const std::string& method, const std::string& argument);

// Installs CallActivity as the relay's caller; a call that fails is logged as an error and dropped,
// so that a desktop run goes on past activity methods only a phone has.
void UseJniActivityCaller();

}  // namespace gameshell
