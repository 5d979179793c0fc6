// Login, accounts and payment on the desktop: a guest user from the local profile and a simulated
// store whose outcome ("desktop.payOutcome": success, cancel or failure) comes from the settings.
package com.kv.orlix.desktop;

import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.concurrent.CopyOnWriteArrayList;
import java.util.concurrent.atomic.AtomicLong;

final class AccountServices {
  static final int ERROR_CANCELLED = 1;
  static final int ERROR_PAY_FAILED = 2;
  static final int ERROR_NO_ORDER = 3;
  private static final AtomicLong orderSerial = new AtomicLong();

  private AccountServices() {}

  static Map<String, Object> userInfo() {
    Map<String, Object> p = Profile.load();
    Map<String, Object> u = new LinkedHashMap<>();
    u.put("isTourist", true);
    u.put("serviceProvider", "desktop");
    u.put("token", p.get("token"));
    u.put("uid", p.get("uid"));
    return u;
  }

  static Map<String, Object> accessToken() {
    Map<String, Object> p = Profile.load();
    Map<String, Object> t = new LinkedHashMap<>();
    t.put("attach", "");
    t.put("isTourist", true);
    t.put("loginType", "guest");
    t.put("serviceProvider", "desktop");
    t.put("token", p.get("token"));
    t.put("uid", p.get("uid"));
    return t;
  }

  static ServiceBase login(PlatformLink link) {
    List<HostRef> listeners = new CopyOnWriteArrayList<>();
    ServiceBase s = new ServiceBase("LoginService", link) {};
    s.on("login", args -> {
      int answers = DesktopConfig.getInt("desktop.loginAnswers", 1);
      String answer = s.refOf(DesktopAwaitable.repeatedSuccess(link, Json.write(userInfo()), answers));
      String token = Json.write(accessToken());
      for (HostRef l : listeners) l.call("onLogin", token);
      return answer;
    });
    s.on("logout", args -> {
      for (HostRef l : listeners) l.call("onLogout");
      return null;
    });
    s.on("registerUserStateListener", args -> {
      HostRef listener = s.host(args, 0);
      if (listener != null) listeners.add(listener);
      // The answer is a platform action that unregisters the listener and lets the host drop it.
      return s.refOf(new PlatformCallable(a -> {
        if (listener != null && listeners.remove(listener)) listener.release();
        return null;
      }));
    });
    return s;
  }

  static ServiceBase account(PlatformLink link) {
    ServiceBase s = new ServiceBase("AccountService", link) {};
    s.on("getBindingList", args -> s.success(Json.write(Profile.list(Profile.load(), "bindings"))));
    s.on("bind", args -> {
      String platform = ServiceBase.str(args, 0);
      Map<String, Object> p = Profile.load();
      List<Object> b = Profile.list(p, "bindings");
      if (!b.contains(platform)) b.add(platform);
      Profile.save(p);
      return s.success("null");
    });
    s.on("unBind", args -> {
      Map<String, Object> p = Profile.load();
      Profile.list(p, "bindings").remove(ServiceBase.str(args, 0));
      Profile.save(p);
      return s.success("null");
    });
    s.on("tokenLogin", args -> s.success(Json.write(userInfo())));
    return s;
  }

  static ServiceBase pay(PlatformLink link) {
    ServiceBase s = new ServiceBase("PayService", link) {};
    s.on("getProductLocalizePrice", args -> {
      List<Object> prices = new ArrayList<>();
      String amount = DesktopConfig.get("desktop.price", "0.99");
      String currency = DesktopConfig.get("desktop.currency", "USD");
      for (Object id : Json.parseArray(ServiceBase.arg(args, 0))) {
        Map<String, Object> price = new LinkedHashMap<>();
        price.put("amount", amount);
        price.put("currency", currency);
        price.put("price", currency + " " + amount);
        price.put("productId", id);
        prices.add(price);
      }
      return Json.write(prices);
    });
    s.on("pay", args -> {
      Map<String, Object> product = ServiceBase.obj(args, 0);
      Map<String, Object> role = ServiceBase.obj(args, 1);
      String payload = ServiceBase.str(args, 2);
      String outcome = DesktopConfig.get("desktop.payOutcome", "success");
      Map<String, Object> event = new LinkedHashMap<>();
      event.put("productId", product.get("productId"));
      event.put("roleId", role.get("roleId"));
      event.put("outcome", outcome);
      EventsFile.append("PayService", "pay", List.of(event));
      if (outcome.equals("cancel")) return s.failure(ERROR_CANCELLED, "the player cancelled the payment");
      if (!outcome.equals("success")) return s.failure(ERROR_PAY_FAILED, "the desktop store declined the payment");
      Map<String, Object> order = new LinkedHashMap<>();
      order.put("orderId", "desktop-" + System.currentTimeMillis() + "-" + orderSerial.incrementAndGet());
      order.put("productId", product.get("productId"));
      order.put("productName", product.get("productName"));
      order.put("roleId", role.get("roleId"));
      order.put("serverId", role.get("serverId"));
      order.put("payload", payload);
      Map<String, Object> p = Profile.load();
      Profile.list(p, "orders").add(order);
      Profile.save(p);
      return s.success(ServiceBase.quote(Json.write(order)));
    });
    s.on("checkUnconsumedOrder", args -> s.success(ServiceBase.bool(findOrder(ServiceBase.str(args, 0)) != null)));
    s.on("consumeOrder", args -> {
      String productId = ServiceBase.str(args, 0);
      Map<String, Object> p = Profile.load();
      List<Object> orders = Profile.list(p, "orders");
      for (Object o : orders) {
        if (o instanceof Map && productId != null && productId.equals(((Map<?, ?>) o).get("productId"))) {
          orders.remove(o);
          Profile.save(p);
          return s.success(ServiceBase.quote(Json.write(o)));
        }
      }
      return s.failure(ERROR_NO_ORDER, "no unconsumed order for product " + productId);
    });
    return s;
  }

  private static Object findOrder(String productId) {
    for (Object o : Profile.list(Profile.load(), "orders")) {
      if (o instanceof Map && productId != null && productId.equals(((Map<?, ?>) o).get("productId"))) return o;
    }
    return null;
  }
}
