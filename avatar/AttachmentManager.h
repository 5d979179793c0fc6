// The parsed attachment files of avatar parts and the mesh tables of each sex, read once through the
// asset manager and kept for the process. A file that fails to load or parse is not kept, so the next
// request tries again. Main thread only.
#pragma once

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace MyUtils {

class AttachmentManager {
 public:
  using Json = nlohmann::json;

  // By "{slot}_{sex}_{part}".
  static std::map<std::string, std::shared_ptr<const Json>>& attachmentDatas();
  // By the sex in decimal.
  static std::map<std::string, std::shared_ptr<const Json>>& attachmentMeshs();

  // The attachment object of one part, from "scripts/lua/{slot}_{sex}_{part}.json"; null when the
  // file is missing or is not a JSON object.
  static std::shared_ptr<const Json> GetAttachmentData(int sex, const std::string& slotName,
                                                       const std::string& name);
  // The whole of "scripts/lua/spineavatamesh{sex}.json". Throws std::runtime_error naming the file
  // when it is missing or not JSON.
  static std::shared_ptr<const Json> GetAttachmentMeshs(int sex);

  // Forgets both caches (tests start from nothing).
  static void ResetForTests();
};

}  // namespace MyUtils
