// Device facts, the expansion file, SDK initialisation and small utilities on the desktop. Facts come
// from the real machine: the JVM's OS properties, /proc and /sys where Linux offers them, the locale.
package com.kv.orlix.desktop;

import java.io.IOException;
import java.net.Inet4Address;
import java.net.InetAddress;
import java.net.NetworkInterface;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.StandardCopyOption;
import java.util.ArrayList;
import java.util.Collections;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Locale;
import java.util.Map;
import java.util.concurrent.atomic.AtomicInteger;

final class DeviceServices {
  static final int ERROR_INIT = 1001;
  static final long OBB_SIZE = 4L * 1024 * 1024;
  private static final AtomicInteger initAttempts = new AtomicInteger();
  private static volatile String clipboard = "";

  private DeviceServices() {}

  /** Forgets the count of initialisation attempts (a new run of the game). */
  static void resetInitAttempts() {
    initAttempts.set(0);
  }

  private static String readFirstLine(String path) {
    try {
      List<String> lines = Files.readAllLines(Paths.get(path), StandardCharsets.UTF_8);
      return lines.isEmpty() ? null : lines.get(0).trim();
    } catch (IOException | SecurityException e) {
      return null;
    }
  }

  static String model() {
    String m = readFirstLine("/sys/devices/virtual/dmi/id/product_name");
    if (m == null || m.isEmpty()) m = System.getProperty("os.arch");
    return m;
  }

  static String networkType() {
    try {
      String type = "none";
      for (NetworkInterface n : Collections.list(NetworkInterface.getNetworkInterfaces())) {
        if (!n.isUp() || n.isLoopback()) continue;
        if (Files.exists(Paths.get("/sys/class/net", n.getName(), "wireless"))) return "wifi";
        type = "ethernet";
      }
      return type;
    } catch (IOException e) {
      return "unknown";
    }
  }

  static String ipAddress() {
    try {
      for (NetworkInterface n : Collections.list(NetworkInterface.getNetworkInterfaces())) {
        if (!n.isUp() || n.isLoopback()) continue;
        for (InetAddress a : Collections.list(n.getInetAddresses())) {
          if (a instanceof Inet4Address) return a.getHostAddress();
        }
      }
    } catch (IOException ignored) {
      // No interfaces readable: fall through to loopback.
    }
    return "127.0.0.1";
  }

  // /proc/meminfo gives kB; the record carries bytes as text.
  static String totalMemory() {
    try {
      for (String line : Files.readAllLines(Paths.get("/proc/meminfo"), StandardCharsets.US_ASCII)) {
        if (line.startsWith("MemTotal:")) {
          return Long.toString(Long.parseLong(line.replaceAll("[^0-9]", "")) * 1024);
        }
      }
    } catch (IOException | NumberFormatException ignored) {
      // Not Linux: the JVM's view below.
    }
    return Long.toString(Runtime.getRuntime().maxMemory());
  }

  static String processMemory() {
    try {
      for (String line : Files.readAllLines(Paths.get("/proc/self/status"), StandardCharsets.US_ASCII)) {
        if (line.startsWith("VmRSS:")) return Long.toString(Long.parseLong(line.replaceAll("[^0-9]", "")) * 1024);
      }
    } catch (IOException | NumberFormatException ignored) {
      // Not Linux: the JVM's view below.
    }
    Runtime r = Runtime.getRuntime();
    return Long.toString(r.totalMemory() - r.freeMemory());
  }

  static long cpuFrequency(String which) {
    String khz = readFirstLine("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_" + which + "_freq");
    try {
      return khz == null ? 0 : Long.parseLong(khz);
    } catch (NumberFormatException e) {
      return 0;
    }
  }

  static ServiceBase device(PlatformLink link) {
    ServiceBase s = new ServiceBase("DeviceService", link) {};
    s.on("hideBar", args -> null);
    s.on("getKvDeviceId", args -> ServiceBase.quote((String) Profile.load().get("deviceId")));
    s.on("getDeviceType", args -> ServiceBase.quote(model()));
    s.on("getDeviceOs", args -> ServiceBase.quote(System.getProperty("os.name")));
    s.on("getOsVersion", args -> ServiceBase.quote(System.getProperty("os.version")));
    s.on("getNetworkType", args -> ServiceBase.quote(networkType()));
    s.on("getDeviceLanguage", args -> ServiceBase.quote(Locale.getDefault().toLanguageTag()));
    s.on("isStorageEnough", args -> {
      Path folder = Paths.get(DesktopConfig.dataFolder());
      Files.createDirectories(folder);
      return ServiceBase.bool(Files.getFileStore(folder).getUsableSpace() >= ServiceBase.num(args, 0));
    });
    s.on("isNotchScreen", args -> "false");
    s.on("copyClipboard", args -> {
      clipboard = ServiceBase.str(args, 0);
      return null;
    });
    s.on("pasteClipboard", args -> ServiceBase.quote(clipboard));
    s.on("getCurrentMemory", args -> {
      Map<String, Object> m = new LinkedHashMap<>();
      m.put("totalMemory", totalMemory());
      m.put("uniqueMemory", processMemory());
      return Json.write(m);
    });
    // A desktop never runs short of memory in a way worth warning about: the monitor is kept, unused.
    s.on("setMemoryWarningMonitor", args -> null);
    // Leaving the game is the host's decision on the desktop; the request is only recorded.
    s.recorded("exit");
    s.on("getCPUMaxFrequency", args -> Long.toString(cpuFrequency("max")));
    s.on("getCPUMinFrequency", args -> Long.toString(cpuFrequency("min")));
    s.on("getNetworkCode", args -> ServiceBase.quote(""));
    s.on("isPermissionGranted", args -> "true");
    s.on("requestPermission", args -> {
      HostRef callback = s.host(args, 1);
      if (callback != null) {
        callback.call("call", "true");
        callback.release();
      }
      return null;
    });
    s.on("getDeviceCountryCode", args -> ServiceBase.quote(Locale.getDefault().getCountry()));
    s.recorded("relaunchApplication");
    s.on("getSafeRectArea", args -> "{\"bottom\":0,\"left\":0,\"right\":0,\"top\":0}");
    s.on("getIpAddress", args -> ServiceBase.quote(ipAddress()));
    s.on("isGDPRPermissionRequired", args -> "false");
    s.on("getPackageResourcePath", args -> ServiceBase.quote(DesktopConfig.get("desktop.packagePath", "")));
    return s;
  }

  static boolean obbPresent() {
    return DesktopConfig.getBool("desktop.obbExists", true) || Boolean.TRUE.equals(Profile.load().get("obb"));
  }

  static ServiceBase obb(PlatformLink link) {
    ServiceBase s = new ServiceBase("ObbService", link) {};
    s.on("isObbExist", args -> ServiceBase.bool(obbPresent()));
    s.on("downloadObb", args -> {
      HostRef complete = s.host(args, 0);
      HostRef progress = s.host(args, 1);
      // The desktop has nothing to fetch: it reports a download in four steps and completes.
      for (int step = 1; step <= 4; step++) {
        if (progress != null) progress.call("call", Long.toString(OBB_SIZE * step / 4), Long.toString(OBB_SIZE));
      }
      Map<String, Object> p = Profile.load();
      p.put("obb", true);
      Profile.save(p);
      if (complete != null) {
        complete.call("call", "0");
        complete.release();
      }
      if (progress != null) progress.release();
      return null;
    });
    return s;
  }

  static ServiceBase pkg(PlatformLink link) {
    ServiceBase s = new ServiceBase("PackageService", link) {};
    s.on("getServiceProviders", args -> Json.write(List.of("desktop")));
    s.on("isServiceExists", args -> ServiceBase.bool(DesktopPlatform.knows(ServiceBase.str(args, 0))));
    ServiceBase.Handler init = args -> {
      int failures = DesktopConfig.getInt("desktop.initFailures", 0);
      int attempt = initAttempts.incrementAndGet();
      if (attempt <= failures) {
        return s.failure(ERROR_INIT, "desktop initialisation failure " + attempt + " of " + failures);
      }
      return s.success("null");
    };
    s.on("initializeSDK", init);
    s.on("initializeSDKWithMigrate", init);
    s.recorded("setEngineLanguage");
    s.recorded("setGDPRPermission");
    s.on("getRetailId", args -> ServiceBase.quote(DesktopConfig.get("desktop.retailId", "desktop")));
    s.on("getAppKey", args -> ServiceBase.quote(DesktopConfig.get("desktop.appKey", "desktop-app")));
    s.on("provideExitUI", args -> "false");
    s.on("getPayload", args -> ServiceBase.quote(""));
    return s;
  }

  static ServiceBase utility(PlatformLink link) {
    ServiceBase s = new ServiceBase("UtilityService", link) {};
    s.on("copyFileTo", args -> {
      String src = ServiceBase.str(args, 0);
      String dst = ServiceBase.str(args, 1);
      HostRef completion = s.host(args, 2);
      boolean ok;
      String message;
      try {
        Files.copy(Paths.get(src), Paths.get(dst), StandardCopyOption.REPLACE_EXISTING);
        ok = true;
        message = "";
      } catch (IOException | RuntimeException e) {
        ok = false;
        message = String.valueOf(e.getMessage());
      }
      if (completion != null) {
        completion.call("call", ServiceBase.bool(ok), ServiceBase.quote(message));
        completion.release();
      }
      return null;
    });
    // No browser or installer is started from the stand-in; the requests are recorded.
    s.recorded("goToURL");
    s.recorded("getNotification");
    s.recorded("installAPK");
    s.on("gotoAppSettingsView", args -> {
      HostRef callback = s.host(args, 0);
      if (callback != null) {
        callback.call("call", "true");
        callback.release();
      }
      return null;
    });
    return s;
  }

  static ServiceBase gamecenter(PlatformLink link) {
    ServiceBase s = new ServiceBase("Gamecenter", link) {};
    s.on("getUserStatus", args -> "false");
    return s;
  }

  static ServiceBase pluginUnique(PlatformLink link) {
    ServiceBase s = new ServiceBase("PluginUniqueService", link) {};
    s.on("getPluginExtraInfo", args -> {
      Map<String, Object> info = new LinkedHashMap<>();
      info.put("platform", "desktop");
      info.put("os", System.getProperty("os.name"));
      return Json.write(info);
    });
    return s;
  }

  static List<Object> strings(String valueString) {
    return valueString == null ? new ArrayList<>() : Json.parseArray(valueString);
  }
}
