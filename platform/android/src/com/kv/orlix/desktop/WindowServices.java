// Services that show platform windows or talk to platform back ends (advertisements, consent, help,
// customer service, sharing, captcha, gateway, push, notifications, HTTP): on the desktop they answer
// at once as a stand-in would and record what a phone would have shown.
package com.kv.orlix.desktop;

import java.net.URI;
import java.net.http.HttpClient;
import java.net.http.HttpRequest;
import java.net.http.HttpResponse;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.Set;
import java.util.concurrent.ConcurrentHashMap;
import java.util.concurrent.atomic.AtomicLong;

final class WindowServices {
  static final int ERROR_NO_AD = 10;
  static final int ERROR_NO_GATEWAY = 20;
  static final int ERROR_HTTP = 30;
  private static final AtomicLong serial = new AtomicLong();

  private WindowServices() {}

  static ServiceBase adGdpr(PlatformLink link) {
    ServiceBase s = new ServiceBase("AdGDPRService", link) {};
    s.on("showUserInterface", args -> {
      s.record("showUserInterface", new String[0]);
      HostRef callback = s.host(args, 0);
      if (callback != null) {
        callback.call("call", Integer.toString(DesktopConfig.getInt("desktop.gdprStatus", 1)));
        callback.release();
      }
      return null;
    });
    s.on("getGDPRStatus", args -> Integer.toString(DesktopConfig.getInt("desktop.gdprStatus", 1)));
    return s;
  }

  static ServiceBase adManager(PlatformLink link) {
    Set<String> ads = ConcurrentHashMap.newKeySet();
    ServiceBase s = new ServiceBase("AdManagerService", link) {};
    s.on("create", args -> {
      String placement = ServiceBase.str(args, 0);
      int code = DesktopConfig.getInt("desktop.adCreateCode", -1);
      String reference = "desktop-ad-" + serial.incrementAndGet();
      if (code == -1) ads.add(reference);
      Map<String, Object> result = new LinkedHashMap<>();
      result.put("code", code);
      result.put("msg", code == -1 ? "created for " + placement : "no advertisement for " + placement);
      result.put("ref", reference);
      return s.success(Json.write(result));
    });
    s.on("destroy", args -> {
      ads.remove(ServiceBase.str(args, 0));
      return null;
    });
    s.on("getStatus", args -> ServiceBase.bool(ads.contains(ServiceBase.str(args, 0))));
    s.on("show", args -> {
      String reference = ServiceBase.str(args, 0);
      s.record("show", args);
      return ads.contains(reference) ? s.success("null") : s.failure(ERROR_NO_AD, "no advertisement " + reference);
    });
    return s;
  }

  static ServiceBase ad(PlatformLink link) {
    ServiceBase s = new ServiceBase("AdService", link) {};
    s.on("getStatus", args -> s.success("null"));
    s.on("show", args -> {
      s.record("show", args);
      return s.success("null");
    });
    return s;
  }

  static ServiceBase authenticate(PlatformLink link) {
    ServiceBase s = new ServiceBase("AuthenticateService", link) {};
    ServiceBase.Handler answer = args -> {
      Map<String, Object> info = new LinkedHashMap<>();
      info.put("Birthday", DesktopConfig.get("desktop.birthday", "2000-01-01"));
      info.put("IsAdult", 1);
      info.put("IsExtraBonus", 0);
      info.put("Sex", 0);
      return s.success(Json.write(info));
    };
    s.on("authenticate", answer);
    s.on("queryAuthenticateState", answer);
    return s;
  }

  static ServiceBase window(String name, String method, PlatformLink link) {
    ServiceBase s = new ServiceBase(name, link) {};
    s.recorded(method);
    return s;
  }

  static ServiceBase share(PlatformLink link) {
    ServiceBase s = new ServiceBase("ShareService", link) {};
    s.on("share", args -> {
      s.record("share", args);
      return s.success(ServiceBase.quote("shared"));
    });
    return s;
  }

  static ServiceBase verificate(PlatformLink link) {
    ServiceBase s = new ServiceBase("VerificateService", link) {};
    s.on("startCaptcha", args -> s.success(ServiceBase.quote("desktop-captcha-" + ServiceBase.str(args, 0))));
    return s;
  }

  static ServiceBase gateway(String name, PlatformLink link) {
    ServiceBase s = new ServiceBase(name, link) {};
    ServiceBase.Handler none = args -> s.failure(ERROR_NO_GATEWAY, "the desktop has no gateway; call the game server directly");
    s.on("distribute", none);
    if (name.equals("GatewayService")) {
      s.on("distributeTo", none);
      s.on("getRegionList", args -> s.success(Json.write(List.of("desktop"))));
      s.on("chooseRegion", args -> s.success("null"));
      s.on("getCurrentRegion", args -> "{\"regionId\":1,\"regionName\":\"desktop\"}");
      s.on("cleanRegionCache", args -> null);
    }
    return s;
  }

  static ServiceBase localPush(PlatformLink link) {
    ServiceBase s = new ServiceBase("LocalPushService", link) {};
    for (String m : new String[] {"addLocalNotification", "removeLocalNotification", "clearLocalNotifications",
             "submitPolicyResult"}) {
      s.recorded(m);
    }
    return s;
  }

  static ServiceBase notify(PlatformLink link) {
    Map<String, HostRef> observers = new ConcurrentHashMap<>();
    ServiceBase s = new ServiceBase("NotifyService", link) {};
    s.on("observe", args -> {
      String id = "desktop-observer-" + serial.incrementAndGet();
      HostRef listener = s.host(args, 0);
      if (listener != null) observers.put(id, listener);
      return ServiceBase.quote(id);
    });
    s.on("remove", args -> {
      HostRef listener = observers.remove(ServiceBase.str(args, 0));
      if (listener != null) listener.release();
      return null;
    });
    return s;
  }

  static ServiceBase push(PlatformLink link) {
    ServiceBase s = new ServiceBase("PushService", link) {};
    HostRef[] current = new HostRef[1];
    s.on("connectPush", args -> {
      HostRef listener = s.host(args, 1);
      synchronized (current) {
        if (current[0] != null) current[0].release();
        current[0] = listener;
      }
      if (listener != null) listener.call("onConnect");
      return null;
    });
    s.on("disconnectPush", args -> {
      HostRef listener;
      synchronized (current) {
        listener = current[0];
        current[0] = null;
      }
      if (listener != null) {
        listener.call("onDisconnect");
        listener.release();
      }
      return null;
    });
    return s;
  }

  static ServiceBase net(PlatformLink link) {
    ServiceBase s = new ServiceBase("NetService", link) {};
    HttpClient client = HttpClient.newBuilder().followRedirects(HttpClient.Redirect.NORMAL).build();
    ServiceBase.Handler http = args -> {
      Map<String, Object> info = ServiceBase.obj(args, 0);
      DesktopAwaitable result = new DesktopAwaitable(link);
      String answer = s.refOf(result);
      try {
        HttpRequest.Builder b = HttpRequest.newBuilder(URI.create(String.valueOf(info.get("url"))));
        Object headers = info.get("header");
        if (headers instanceof Map) {
          for (Map.Entry<?, ?> h : ((Map<?, ?>) headers).entrySet()) b.header(String.valueOf(h.getKey()), String.valueOf(h.getValue()));
        }
        String method = String.valueOf(info.getOrDefault("method", "POST"));
        Object body = info.get("body");
        b.method(method, body == null ? HttpRequest.BodyPublishers.noBody() : HttpRequest.BodyPublishers.ofString(body.toString()));
        client.sendAsync(b.build(), HttpResponse.BodyHandlers.ofString()).whenComplete((response, error) -> {
          if (error != null) {
            result.fail(ERROR_HTTP, String.valueOf(error.getMessage()));
            return;
          }
          Map<String, Object> ret = new LinkedHashMap<>();
          ret.put("body", response.body());
          Map<String, Object> h = new LinkedHashMap<>();
          response.headers().map().forEach((k, v) -> h.put(k, String.join(",", v)));
          ret.put("header", h);
          result.succeed(Json.write(ret));
        });
      } catch (RuntimeException e) {
        result.fail(ERROR_HTTP, String.valueOf(e.getMessage()));
      }
      return answer;
    };
    s.on("httpPost", http);
    s.on("httpGet", args -> {
      Map<String, Object> info = ServiceBase.obj(args, 0);
      info.put("method", "GET");
      info.remove("body");
      return http.handle(new String[] {Json.write(info)});
    });
    ServiceBase.Handler download = args -> {
      Map<String, Object> info = ServiceBase.obj(args, 0);
      HostRef onProcess = s.host(args, 1);
      DesktopAwaitable result = new DesktopAwaitable(link);
      String answer = s.refOf(result);
      Path target = Paths.get(String.valueOf(info.get("filePath")), String.valueOf(info.get("fileName")));
      long[] progress = {0, 0};
      try {
        HttpRequest request = HttpRequest.newBuilder(URI.create(String.valueOf(info.get("url")))).build();
        client.sendAsync(request, HttpResponse.BodyHandlers.ofByteArray()).whenComplete((response, error) -> {
          Map<String, Object> tri = new LinkedHashMap<>();
          try {
            if (error != null) throw new IllegalStateException(error.getMessage());
            if (response.statusCode() >= 400) throw new IllegalStateException("HTTP " + response.statusCode());
            Files.createDirectories(target.getParent());
            Files.write(target, response.body());
            progress[0] = progress[1] = response.body().length;
            tri.put("err", null);
            tri.put("val", true);
          } catch (Exception e) {
            Map<String, Object> err = new LinkedHashMap<>();
            err.put("info", String.valueOf(e.getMessage()));
            err.put("reason", 1);
            tri.put("err", err);
            tri.put("val", false);
          }
          if (onProcess != null) {
            // The host reads the progress through a platform function it may call at any time.
            onProcess.call("call", s.refOf(new PlatformCallable(a -> "{\"current\":" + progress[0] + ",\"total\":" + progress[1] + "}")));
            onProcess.release();
          }
          result.succeed(Json.write(tri));
        });
      } catch (RuntimeException e) {
        result.fail(ERROR_HTTP, String.valueOf(e.getMessage()));
      }
      return answer;
    };
    s.on("download", download);
    s.on("cdnDownload", download);
    return s;
  }
}
