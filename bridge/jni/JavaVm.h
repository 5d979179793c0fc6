// The one JVM of the process and the JNI conventions of the Android transport: every thread that
// calls into Java is attached on first use and detached when it ends; a pending Java exception
// becomes a C++ exception carrying the Java message (no C++ exception crosses a JNI frame); strings
// cross as UTF-16, never as modified UTF-8, except plain ASCII without NUL, which both spell alike.
// A call looks for a pending exception once, after the Java method returns: the JNI functions
// around it either cannot throw as used or say so by returning null, which is what they are
// checked by.
#pragma once

#include <jni.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "bridge/Api.h"

namespace Trelvo::Platform::Jni {

class JavaVm {
 public:
  // Where the platform side's classes are; read before the JVM starts (the setting
  // "bridge.classPath", else the environment variable SHELL_PLATFORM_CLASSPATH, else the jar built
  // beside this library).
  static void SetClassPath(std::string classPath);

  // The JVM, created on first use with the class path and options suited to embedding.
  static JavaVM* Get();
  // The calling thread's environment, attaching the thread if it is not attached yet.
  static JNIEnv* Env();

  // Global references this process holds through GlobalRef (for checks that nothing leaked).
  static int64_t GlobalRefCount();
};

// An owned JNI global reference.
class GlobalRef {
 public:
  GlobalRef() = default;
  GlobalRef(JNIEnv* env, jobject local);
  ~GlobalRef();
  GlobalRef(const GlobalRef&) = delete;
  GlobalRef& operator=(const GlobalRef&) = delete;
  GlobalRef(GlobalRef&& other) noexcept : ref(other.ref) { other.ref = nullptr; }
  GlobalRef& operator=(GlobalRef&& other) noexcept {
    std::swap(ref, other.ref);
    return *this;
  }
  jobject get() const { return ref; }
  explicit operator bool() const { return ref != nullptr; }

 private:
  jobject ref = nullptr;
};

// Throws PlatformException with the Java message when an exception is pending (and clears it).
void ThrowIfPending(JNIEnv* env);

jstring NewJavaString(JNIEnv* env, const std::string& utf8);
// Null gives nullopt.
Cross::ValueString FromJavaString(JNIEnv* env, jstring s);
// Inside a LocalFrame with room for every element, `inFrame` leaves the elements' local references
// for the frame to drop.
jobjectArray NewStringArray(JNIEnv* env, const Cross::Api::ArgStrings& values, bool inFrame = false);
Cross::Api::ArgStrings FromStringArray(JNIEnv* env, jobjectArray array);

// Pushes a local frame for one call and pops it on every path.
class LocalFrame {
 public:
  LocalFrame(JNIEnv* env, jint capacity);
  ~LocalFrame();
  LocalFrame(const LocalFrame&) = delete;
  LocalFrame& operator=(const LocalFrame&) = delete;

 private:
  JNIEnv* env;
};

}  // namespace Trelvo::Platform::Jni
