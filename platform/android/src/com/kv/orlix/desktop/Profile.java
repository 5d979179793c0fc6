// The desktop's local profile ("platform-profile.json" in the data folder): the guest account, the
// device id, bound platforms, unconsumed orders and whether the expansion file was fetched. It is
// written to a temporary file and renamed, readable by the owner only, since it holds the guest token.
package com.kv.orlix.desktop;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.StandardCopyOption;
import java.nio.file.attribute.PosixFilePermissions;
import java.security.SecureRandom;
import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.UUID;

public final class Profile {
  public static final String FILE_NAME = "platform-profile.json";
  private static final SecureRandom random = new SecureRandom();

  private Profile() {}

  public static Path path() {
    return Paths.get(DesktopConfig.dataFolder(), FILE_NAME);
  }

  /** The profile, created with a fresh guest and device id on first use. */
  public static synchronized Map<String, Object> load() {
    Map<String, Object> p;
    try {
      p = Files.exists(path()) ? Json.parseObject(Files.readString(path(), StandardCharsets.UTF_8))
                               : new LinkedHashMap<>();
    } catch (IOException | IllegalArgumentException e) {
      // A damaged profile is replaced by a new guest rather than stopping the game.
      p = new LinkedHashMap<>();
    }
    boolean changed = false;
    if (!(p.get("uid") instanceof String)) {
      p.put("uid", "guest-" + UUID.randomUUID());
      changed = true;
    }
    if (!(p.get("token") instanceof String)) {
      byte[] b = new byte[16];
      random.nextBytes(b);
      StringBuilder t = new StringBuilder();
      for (byte x : b) t.append(String.format("%02x", x));
      p.put("token", t.toString());
      changed = true;
    }
    if (!(p.get("deviceId") instanceof String)) {
      p.put("deviceId", UUID.randomUUID().toString());
      changed = true;
    }
    if (!(p.get("bindings") instanceof List)) {
      p.put("bindings", new ArrayList<Object>());
      changed = true;
    }
    if (!(p.get("orders") instanceof List)) {
      p.put("orders", new ArrayList<Object>());
      changed = true;
    }
    if (changed) save(p);
    return p;
  }

  public static synchronized void save(Map<String, Object> p) {
    Path target = path();
    Path tmp = Paths.get(target + ".tmp");
    try {
      Files.createDirectories(target.getParent());
      Files.writeString(tmp, Json.write(p), StandardCharsets.UTF_8);
      try {
        Files.setPosixFilePermissions(tmp, PosixFilePermissions.fromString("rw-------"));
      } catch (UnsupportedOperationException ignored) {
        // Non-POSIX file systems keep their default permissions.
      }
      Files.move(tmp, target, StandardCopyOption.REPLACE_EXISTING, StandardCopyOption.ATOMIC_MOVE);
    } catch (IOException e) {
      throw new IllegalStateException("cannot write " + target + ": " + e.getMessage(), e);
    }
  }

  @SuppressWarnings("unchecked")
  static List<Object> list(Map<String, Object> p, String key) {
    return (List<Object>) p.get(key);
  }
}
