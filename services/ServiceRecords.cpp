// Text forms of the service records.
#include "services/ServiceRecords.h"

namespace DiRaradidozo::OrlixSDK::Services {

std::string ClientProduct::ToString() const {
  nlohmann::ordered_json j;
  Trelvo::Cross::WriteRecord(j, *this);
  return j.dump();
}

}  // namespace DiRaradidozo::OrlixSDK::Services
