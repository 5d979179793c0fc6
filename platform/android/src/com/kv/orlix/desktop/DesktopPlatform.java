// The desktop's service manager: "findService" by service name gives one stand-in object per service
// (shared by every variant, the extra only being recorded when not empty).
package com.kv.orlix.desktop;

import java.util.List;
import java.util.Map;
import java.util.concurrent.ConcurrentHashMap;

public final class DesktopPlatform {
  static final List<String> NAMES = List.of("AccountService", "AdGDPRService", "AdjustMonitor", "AdManagerService",
      "AdService", "AppsFlyer", "AuthenticateService", "CrashService", "KvMonitor", "DeviceService",
      "EngineLogService", "EventService", "FacebookMonitor", "FAQService", "Firebase", "Gamecenter",
      "GatewayHttpService", "GatewayService", "LocalPushService", "LoginService", "MonitorService", "NetService",
      "NotifyService", "ObbService", "PackageService", "PayService", "PluginUniqueService", "PushService",
      "ShareService", "StaffService", "TrackingIO", "UtilityService", "VerificateService");

  private final PlatformLink link;
  private final Map<String, DesktopService> services = new ConcurrentHashMap<>();

  public DesktopPlatform(PlatformLink link) {
    this.link = link;
  }

  static boolean knows(String name) {
    return NAMES.contains(name);
  }

  /** Called by the host at start-up with its "desktop.*" settings as a JSON object. */
  public static void configure(String settingsJson) {
    DesktopConfig.configure(settingsJson);
    DeviceServices.resetInitAttempts();
  }

  /** The service object for a name, or null for a name this platform does not serve. */
  public DesktopService find(String name, String extra) {
    if (!knows(name)) return null;
    return services.computeIfAbsent(name, this::create);
  }

  /** "findService" as the root object answers it: the reference record of the service, or null. */
  public String findService(String nameValue, String extraValue) {
    String name = Json.parseString(nameValue);
    DesktopService s = find(name, Json.parseString(extraValue));
    if (s == null) return null;
    return "{\"__ref\":" + link.ref(s) + ",\"__type\":\"remotePlatform\"}";
  }

  private DesktopService create(String name) {
    ServiceBase recording = RecordingServices.create(name, link);
    if (recording != null) return recording;
    switch (name) {
      case "AccountService": return AccountServices.account(link);
      case "LoginService": return AccountServices.login(link);
      case "PayService": return AccountServices.pay(link);
      case "DeviceService": return DeviceServices.device(link);
      case "ObbService": return DeviceServices.obb(link);
      case "PackageService": return DeviceServices.pkg(link);
      case "UtilityService": return DeviceServices.utility(link);
      case "Gamecenter": return DeviceServices.gamecenter(link);
      case "PluginUniqueService": return DeviceServices.pluginUnique(link);
      case "AdGDPRService": return WindowServices.adGdpr(link);
      case "AdManagerService": return WindowServices.adManager(link);
      case "AdService": return WindowServices.ad(link);
      case "AuthenticateService": return WindowServices.authenticate(link);
      case "FAQService": return WindowServices.window(name, "showFAQ", link);
      case "StaffService": return WindowServices.window(name, "showStaffWindow", link);
      case "ShareService": return WindowServices.share(link);
      case "VerificateService": return WindowServices.verificate(link);
      case "GatewayHttpService":
      case "GatewayService": return WindowServices.gateway(name, link);
      case "LocalPushService": return WindowServices.localPush(link);
      case "NotifyService": return WindowServices.notify(link);
      case "PushService": return WindowServices.push(link);
      case "NetService": return WindowServices.net(link);
      default: throw new IllegalStateException("no desktop stand-in for " + name);
    }
  }
}
