// Checks of the desktop platform side on its own, through a recording link in place of the bridge:
// what each service answers and which messages it queues for host objects. Run by CTest with a data
// folder argument; exits non-zero on the first failed check.
import com.kv.orlix.desktop.DesktopPlatform;
import com.kv.orlix.desktop.DesktopService;
import com.kv.orlix.desktop.Json;
import com.kv.orlix.desktop.PlatformLink;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.attribute.PosixFilePermissions;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

public final class DesktopPlatformCheck {
  static final class RecordingLink implements PlatformLink {
    final Map<Long, Object> objects = new HashMap<>();
    final List<String> messages = new ArrayList<>();
    long next = 1;

    @Override
    public synchronized long ref(Object o) {
      objects.put(next, o);
      return next++;
    }

    @Override
    public synchronized void callHost(long hostRef, String funcName, String... params) {
      messages.add(hostRef + " " + funcName + " " + String.join(" ", params));
    }

    @Override
    public synchronized void releaseHost(long hostRef) {
      messages.add(hostRef + " release");
    }

    DesktopService object(String refRecord) {
      return (DesktopService) objects.get((Long) Json.parseObject(refRecord).get("__ref"));
    }

    // Awaits the platform awaitable of `refRecord` with host awaiter id 900 and returns what it sent.
    List<String> await(String refRecord) throws Exception {
      messages.clear();
      object(refRecord).invoke("await", new String[] {"{\"__ref\":900,\"__type\":\"engine\"}"});
      return new ArrayList<>(messages);
    }
  }

  static int failures = 0;

  static void check(boolean ok, String what) {
    if (!ok) {
      System.err.println("FAILED: " + what);
      failures++;
    }
  }

  static String q(String s) {
    return Json.quote(s);
  }

  public static void main(String[] argv) throws Exception {
    Path data = Paths.get(argv[0]);
    Files.createDirectories(data);
    Files.deleteIfExists(data.resolve("platform-profile.json"));
    Files.deleteIfExists(data.resolve("platform-events.jsonl"));
    DesktopPlatform.configure("{\"desktop.dataFolder\":" + q(data.toString()) + ",\"desktop.initFailures\":2}");
    RecordingLink link = new RecordingLink();
    DesktopPlatform platform = new DesktopPlatform(link);

    check(platform.findService(q("NoSuchService"), q("")) == null, "unknown service gives null");

    // Initialisation fails the configured number of times, then succeeds.
    DesktopService pkg = link.object(platform.findService(q("PackageService"), q("")));
    for (int i = 1; i <= 3; i++) {
      List<String> sent = link.await(pkg.invoke("initializeSDK", new String[0]));
      String expected = i <= 2 ? "900 onError" : "900 onSuccess";
      check(sent.size() == 2 && sent.get(0).startsWith(expected) && sent.get(1).equals("900 release"),
          "initialisation attempt " + i + " sent " + sent);
    }

    // Login gives the same guest twice, from a profile file only the owner can read.
    DesktopService login = link.object(platform.findService(q("LoginService"), q("")));
    String first = link.await(login.invoke("login", new String[0])).get(0);
    String second = link.await(login.invoke("login", new String[0])).get(0);
    check(first.equals(second) && first.contains("\"isTourist\":true") && first.contains("\"uid\":\"guest-"),
        "login gives one guest: " + first + " / " + second);
    Path profile = data.resolve("platform-profile.json");
    check(PosixFilePermissions.toString(Files.getPosixFilePermissions(profile)).equals("rw-------"),
        "profile is private");

    // A paid order stays unconsumed until consumed once.
    DesktopService pay = link.object(platform.findService(q("PayService"), q("google")));
    String product = "{\"productId\":\"gem.60\",\"productName\":\"60 gems\"}";
    String role = "{\"roleId\":\"r1\",\"roleName\":\"Ann\",\"serverId\":\"s1\",\"serverName\":\"North\"}";
    List<String> paid = link.await(pay.invoke("pay", new String[] {product, role, q("p-1")}));
    check(paid.get(0).startsWith("900 onSuccess \"") && paid.get(0).contains("gem.60"), "pay succeeds: " + paid);
    check(link.await(pay.invoke("checkUnconsumedOrder", new String[] {q("gem.60")})).get(0).equals("900 onSuccess true"),
        "order is unconsumed");
    check(link.await(pay.invoke("consumeOrder", new String[] {q("gem.60")})).get(0).startsWith("900 onSuccess"),
        "order consumed");
    check(link.await(pay.invoke("checkUnconsumedOrder", new String[] {q("gem.60")})).get(0).equals("900 onSuccess false"),
        "no order left");
    check(link.await(pay.invoke("consumeOrder", new String[] {q("gem.60")})).get(0).startsWith("900 onError"),
        "consuming twice fails");
    DesktopPlatform.configure("{\"desktop.payOutcome\":\"cancel\"}");
    List<String> cancelled = link.await(pay.invoke("pay", new String[] {product, role, q("p-2")}));
    check(cancelled.get(0).startsWith("900 onError {\"code\":1,"), "cancel is an error: " + cancelled);

    // Analytics calls become lines of the events file.
    DesktopService monitor = link.object(platform.findService(q("MonitorService"), q("korvane")));
    monitor.invoke("doMonitor", new String[] {q("kv_extension"), q(""), "{\"data\":{\"event_id\":\"level_up\"}}"});
    List<String> lines = Files.readAllLines(data.resolve("platform-events.jsonl"));
    String last = lines.get(lines.size() - 1);
    check(last.contains("\"service\":\"MonitorService\",\"method\":\"doMonitor\",\"args\":[\"kv_extension\",\"\",{\"data\":{\"event_id\":\"level_up\"}}]"),
        "monitor line: " + last);
    check(!String.join("\n", lines).contains((String) Json.parseObject(Files.readString(profile)).get("token")),
        "the guest token never reaches the events file");

    // The expansion download reports progress, completes, and releases both actions.
    DesktopService obb = link.object(platform.findService(q("ObbService"), q("")));
    link.messages.clear();
    obb.invoke("downloadObb", new String[] {"{\"__ref\":5,\"__type\":\"engine\"}", "{\"__ref\":6,\"__type\":\"engine\"}"});
    check(link.messages.size() == 7 && link.messages.get(3).equals("6 call 4194304 4194304")
            && link.messages.get(4).equals("5 call 0"),
        "obb download: " + link.messages);

    // Device facts are answered from the machine.
    DesktopService device = link.object(platform.findService(q("DeviceService"), q("")));
    check(Json.parseString(device.invoke("getDeviceOs", new String[0])).equals(System.getProperty("os.name")), "os");
    check(Json.parseObject(device.invoke("getCurrentMemory", new String[0])).get("totalMemory") instanceof String,
        "memory");
    try {
      device.invoke("noSuchMethod", new String[0]);
      check(false, "unknown method accepted");
    } catch (NoSuchMethodException expected) {
      check(expected.getMessage().contains("DeviceService has no method \"noSuchMethod\""), expected.getMessage());
    }

    if (failures > 0) System.exit(1);
    System.out.println("desktop platform checks passed");
  }
}
