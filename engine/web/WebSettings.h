// The settings the web request and the WebSocket client share, read in one place so both take the
// same defaults and the same forms. Time-outs are in seconds and may have fractions ("0.5").
// Main thread only, like the settings themselves.
#pragma once

namespace engine {

class WebSettings {
 public:
  static constexpr double DEFAULT_CONNECT_TIMEOUT_SECONDS = 30;
  // A request is never left waiting for ever on a server that accepts and does not answer.
  static constexpr double DEFAULT_TIMEOUT_SECONDS = 60;
  // A transfer that moves no byte for this long has stalled, however long it may take in all.
  static constexpr int DEFAULT_STALL_TIMEOUT_SECONDS = 30;

  // "web.connectTimeoutSeconds": resolving, connecting and the secure handshake (and for a
  // WebSocket its opening handshake). 0, a negative or an unreadable value gives the default:
  // there is always a limit.
  static double ConnectTimeoutSeconds();
  // "web.timeoutSeconds": a whole web request, from its start (connecting included) to the last
  // byte of the answer; 0 waits for ever. A negative or unreadable value gives the default.
  static double TimeoutSeconds();
  // "web.stallTimeoutSeconds": whole seconds a request may go without receiving or sending a byte
  // before it fails as stalled; 0 never. Long downloads that keep moving are not cut by it. A
  // negative or unreadable value gives the default.
  static int StallTimeoutSeconds();
};

}  // namespace engine
