// Services for the host's tests, reached through "findService" like every other service. The host's
// loop-back platform side serves the same names with the same answers, so one suite runs over both.
package com.kv.orlix.cross.zorbin;

import com.kv.orlix.desktop.DesktopService;
import com.kv.orlix.desktop.Json;

final class TestServices {
  private TestServices() {}

  static DesktopService find(String name) {
    if ("TestService".equals(name)) return TestServices::testService;
    return null;
  }

  // "empty" answers with an empty result array, which the host must treat as a failure.
  static String[] shapeResult(String funcName, String value) {
    if ("empty".equals(funcName) && "__empty__".equals(value)) return new String[0];
    return new String[] {value};
  }

  private static String testService(String method, String[] args) throws Exception {
    switch (method) {
      case "echo":
        return args[0];
      case "count":
        return String.valueOf(args.length);
      case "join": {
        StringBuilder b = new StringBuilder();
        for (int i = 0; i < args.length; i++) {
          if (i > 0) b.append('|');
          b.append(args[i] == null ? "~" : args[i]);
        }
        return Json.quote(b.toString());
      }
      case "utf16Length": {
        String s = Json.parseString(args[0]);
        return String.valueOf(s == null ? -1 : s.length());
      }
      case "nothing":
        return null;
      case "empty":
        return "__empty__";
      case "fail":
        throw new IllegalStateException("platform failed: " + Json.parseString(args[0]));
      case "awaitable":
        return "{\"__ref\":" + ZorbinCrossAdapter.ref(new TestAwaitable(args[0], Integer.parseInt(args[1].trim())))
            + ",\"__type\":\"remotePlatform\"}";
      default:
        throw new NoSuchMethodException("TestService has no method \"" + method + "\"");
    }
  }

  // Answers every subscriber with a cancellation handle, then the same success `times` times (as a
  // faulty producer might), then releases the awaiter.
  static final class TestAwaitable implements DesktopService {
    private final String value;
    private final int times;

    TestAwaitable(String value, int times) {
      this.value = value;
      this.times = times;
    }

    @Override
    public String invoke(String method, String[] args) throws Exception {
      if (!method.equals("await")) throw new NoSuchMethodException("awaitable has no method \"" + method + "\"");
      long awaiter = ((Long) Json.parseObject(args[0]).get("__ref"));
      long handle = ZorbinCrossAdapter.ref(new TestHandle());
      ZorbinCrossAdapter.post(new PlatformMessage(1, awaiter, "onSubscribe",
          new String[] {"{\"__ref\":" + handle + ",\"__type\":\"remotePlatform\"}"}));
      for (int i = 0; i < times; i++) ZorbinCrossAdapter.post(new PlatformMessage(1, awaiter, "onSuccess", new String[] {value}));
      ZorbinCrossAdapter.post(new PlatformMessage(2, awaiter, null, null));
      return null;
    }
  }

  static final class TestHandle implements DesktopService {
    private volatile boolean canceled;

    @Override
    public String invoke(String method, String[] args) throws Exception {
      switch (method) {
        case "cancel":
          canceled = true;
          return null;
        case "isCanceled":
          return canceled ? "true" : "false";
        default:
          throw new NoSuchMethodException("handle has no method \"" + method + "\"");
      }
    }
  }
}
