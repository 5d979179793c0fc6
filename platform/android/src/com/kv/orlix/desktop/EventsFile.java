// The analytics and monitoring sink of the desktop: every reported event is one JSON line appended to
// "platform-events.jsonl" in the data folder, so a run can be checked afterwards.
package com.kv.orlix.desktop;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.StandardOpenOption;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;

public final class EventsFile {
  public static final String FILE_NAME = "platform-events.jsonl";

  private EventsFile() {}

  public static Path path() {
    return Paths.get(DesktopConfig.dataFolder(), FILE_NAME);
  }

  /** Appends {"time":ms,"service":...,"method":...,"args":[...]} as one line. */
  public static synchronized void append(String service, String method, List<Object> args) {
    Map<String, Object> line = new LinkedHashMap<>();
    line.put("time", System.currentTimeMillis());
    line.put("service", service);
    line.put("method", method);
    line.put("args", args);
    try {
      Files.createDirectories(path().getParent());
      Files.write(path(), (Json.write(line) + "\n").getBytes(StandardCharsets.UTF_8), StandardOpenOption.CREATE,
          StandardOpenOption.APPEND);
    } catch (IOException e) {
      throw new IllegalStateException("cannot append to " + path() + ": " + e.getMessage(), e);
    }
  }
}
