// Analytics, monitoring and crash reporting on the desktop: each call is one line of the events file.
package com.kv.orlix.desktop;

final class RecordingServices {
  private RecordingServices() {}

  static ServiceBase create(String name, PlatformLink link) {
    ServiceBase s = new ServiceBase(name, link) {};
    switch (name) {
      case "MonitorService":
      case "KvMonitor":
        s.recorded("doMonitor");
        break;
      case "AppsFlyer":
        s.recorded("track");
        s.on("getAfId", args -> ServiceBase.quote("desktop-af-" + Profile.load().get("deviceId")));
        break;
      case "Firebase":
      case "EventService":
        s.recorded("sendEvent");
        break;
      case "FacebookMonitor":
        s.recorded("logPurchase");
        s.recorded("logEvent");
        break;
      case "AdjustMonitor":
        s.recorded("trackEvent");
        s.recorded("trackPurchase");
        break;
      case "TrackingIO":
        for (String m : new String[] {"setRegisterWithAccountID", "setLoginWithAccountID", "setPayment", "onAdShow",
                 "onAdClick", "setEvent"}) {
          s.recorded(m);
        }
        break;
      case "EngineLogService":
        s.recorded("log");
        s.recorded("logCrash");
        break;
      case "CrashService":
        // The crash reporter answers a log line with the line it kept.
        s.on("log", args -> {
          s.record("log", args);
          return ServiceBase.quote(ServiceBase.str(args, 0));
        });
        s.recorded("setUserId");
        s.recorded("setCustomKey");
        s.recorded("logException");
        break;
      default:
        return null;
    }
    return s;
  }
}
