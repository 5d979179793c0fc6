// A platform-side awaitable: the host subscribes its awaiter with "await"; the result, already known or
// set later from any thread, reaches the awaiter once as "onSuccess" or "onError", after which the
// awaiter's id is released.
package com.kv.orlix.desktop;

import java.util.LinkedHashMap;
import java.util.Map;

public final class DesktopAwaitable implements DesktopService {
  private final PlatformLink link;
  private HostRef awaiter;
  private String funcName;
  private String value;
  private int deliveries = 1;

  DesktopAwaitable(PlatformLink link) {
    this.link = link;
  }

  static DesktopAwaitable success(PlatformLink link, String valueString) {
    DesktopAwaitable a = new DesktopAwaitable(link);
    a.succeed(valueString);
    return a;
  }

  /** An awaitable that answers the same success several times, as a faulty platform may. */
  static DesktopAwaitable repeatedSuccess(PlatformLink link, String valueString, int times) {
    DesktopAwaitable a = new DesktopAwaitable(link);
    a.deliveries = Math.max(1, times);
    a.succeed(valueString);
    return a;
  }

  static DesktopAwaitable failure(PlatformLink link, int code, String msg) {
    DesktopAwaitable a = new DesktopAwaitable(link);
    a.fail(code, msg);
    return a;
  }

  /** The error value string the host reads into its native error. */
  static String errorText(int code, String msg) {
    Map<String, Object> e = new LinkedHashMap<>();
    e.put("code", code);
    e.put("msg", msg);
    e.put("sdkCode", code);
    e.put("stack", "");
    return Json.write(e);
  }

  synchronized void succeed(String valueString) {
    settle("onSuccess", valueString);
  }

  synchronized void fail(int code, String msg) {
    settle("onError", errorText(code, msg));
  }

  private void settle(String name, String v) {
    if (funcName != null) return;
    funcName = name;
    value = v;
    deliver();
  }

  private void deliver() {
    if (awaiter == null || funcName == null) return;
    HostRef a = awaiter;
    awaiter = null;
    for (int i = 0; i < deliveries; i++) a.call(funcName, value);
    a.release();
  }

  @Override
  public synchronized String invoke(String method, String[] args) {
    if (!method.equals("await")) throw new IllegalArgumentException("awaitable has no method " + method);
    awaiter = HostRef.parse(link, args[0]);
    deliver();
    return null;
  }
}
