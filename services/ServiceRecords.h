// The records that travel as arguments and results of the platform services: plain data with public
// fields, each field declared once with its JSON key. A string field without a default of its own is
// absent (written as null) until set, as the platform side expects.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "services/detail/RecordJson.h"

namespace DiRaradidozo::OrlixSDK::Services {

using NullableString = std::optional<std::string>;
using StringDict = std::map<std::string, std::string>;

struct AccountInfo {
  NullableString Account;
  NullableString Password;
  AccountInfo() = default;
  // Password first, as the platform's own constructor takes them.
  AccountInfo(std::string pwd, std::string account) : Account(std::move(account)), Password(std::move(pwd)) {}
};

struct AdCreateResult {
  int32_t code = 0;
  NullableString msg;
  NullableString reference;
};

struct AuthReturnInfo {
  NullableString Birthday;
  int32_t IsAdult = 0;
  int32_t IsExtraBonus = 0;
  int32_t Sex = 0;
};

struct KvMemory {
  NullableString TotalMemory;
  NullableString UniqueMemory;
};

struct SafeRectArea {
  int32_t Bottom = 0;
  int32_t Left = 0;
  int32_t Right = 0;
  int32_t Top = 0;
};

struct StaffInfo {
  std::string Language;
  std::string Recharge;
  std::string RoleId;
  std::string RoleName;
  std::string ServerId;
  std::string ShowId;
  std::string Title;
  std::string Uid;
  std::string Vip;
};

struct FAQInfo : StaffInfo {
  std::string StaffFlag = "0";
};

struct GatewayRequestInfo {
  NullableString Body;
  StringDict Header;
  NullableString HttpPath;
  bool IgnoreGwToken = false;
  bool IsSign = false;
  bool OneWay = false;
  NullableString ServicePath;
};

struct GatewayRespondInfo {
  NullableString Body;
  std::optional<StringDict> Header;
};

struct HttpReturnInfo {
  NullableString Body;
  std::optional<StringDict> Header;
};

struct RegionInfo {
  int32_t RegionId = 0;
  NullableString RegionName;
};

struct LocalNotification {
  NullableString Content;
  NullableString Extra;
  int32_t Id = 0;
  int64_t ShowTime = 0;
  NullableString Title;
};

struct UserInfo {
  bool IsTourist = false;
  NullableString ServiceProvider;
  NullableString Token;
  NullableString UID;
};

struct AccessToken {
  NullableString Attach;
  bool IsTourist = false;
  NullableString LoginType;
  NullableString ServiceProvider;
  NullableString Token;
  NullableString Uid;
};

struct HttpRequestInfo {
  std::string Body;
  StringDict Header;
  std::string Method = "POST";
  NullableString Url;
};

struct DownloadInfo {
  NullableString FileName;
  NullableString FilePath;
  NullableString Url;
};

struct DownloadError {
  enum class Reason : int32_t { CANCEL = 0, FAILED = 1 };
  NullableString info;
  Reason reason = Reason::CANCEL;
  DownloadError() = default;
  DownloadError(Reason r, std::string i) : info(std::move(i)), reason(r) {}
};

struct DownloadProgress {
  int64_t current = 0;
  int64_t total = 0;
  DownloadProgress() = default;
  DownloadProgress(int64_t c, int64_t t) : current(c), total(t) {}
};

struct ClientProduct {
  NullableString ProductId;
  NullableString ProductName;
  // The product's text form is its own JSON, as the platform side logs and parses it.
  std::string ToString() const;
};

struct Role {
  NullableString RoleId;
  NullableString RoleName;
  NullableString ServerId;
  NullableString ServerName;
};

struct ProductLocalizePrice {
  NullableString Amount;
  NullableString Currency;
  NullableString Price;
  NullableString ProductId;
};

struct ShareInfo {
  NullableString ShareData;
  NullableString ShareType;
};

}  // namespace DiRaradidozo::OrlixSDK::Services

// Field tables: the one place where each record's JSON keys and their order are written down.
namespace services::detail {
namespace S = ::DiRaradidozo::OrlixSDK::Services;

#define SHELL_RECORD(T, ...)                                     \
  template <>                                                    \
  struct RecordFields<S::T> {                                    \
    static constexpr auto fields = std::make_tuple(__VA_ARGS__); \
  }

SHELL_RECORD(AccountInfo, Field(&S::AccountInfo::Account, "account"),
             Field(&S::AccountInfo::Password, "password"));
SHELL_RECORD(AdCreateResult, Field(&S::AdCreateResult::code, "code"), Field(&S::AdCreateResult::msg, "msg"),
             Field(&S::AdCreateResult::reference, "ref"));
SHELL_RECORD(AuthReturnInfo, Field(&S::AuthReturnInfo::Birthday, "Birthday"),
             Field(&S::AuthReturnInfo::IsAdult, "IsAdult"),
             Field(&S::AuthReturnInfo::IsExtraBonus, "IsExtraBonus"), Field(&S::AuthReturnInfo::Sex, "Sex"));
SHELL_RECORD(KvMemory, Field(&S::KvMemory::TotalMemory, "totalMemory"),
             Field(&S::KvMemory::UniqueMemory, "uniqueMemory"));
SHELL_RECORD(SafeRectArea, Field(&S::SafeRectArea::Bottom, "bottom"), Field(&S::SafeRectArea::Left, "left"),
             Field(&S::SafeRectArea::Right, "right"), Field(&S::SafeRectArea::Top, "top"));
#define SHELL_STAFF_FIELDS(T)                                                                             \
  Field<S::T, std::string>(&S::T::Language, "language"),                                                  \
      Field<S::T, std::string>(&S::T::Recharge, "recharge"),                                              \
      Field<S::T, std::string>(&S::T::RoleId, "roleId"),                                                  \
      Field<S::T, std::string>(&S::T::RoleName, "roleName"),                                              \
      Field<S::T, std::string>(&S::T::ServerId, "serverId"),                                              \
      Field<S::T, std::string>(&S::T::ShowId, "showId"), Field<S::T, std::string>(&S::T::Title, "title"), \
      Field<S::T, std::string>(&S::T::Uid, "uid"), Field<S::T, std::string>(&S::T::Vip, "vip")
SHELL_RECORD(StaffInfo, SHELL_STAFF_FIELDS(StaffInfo));
SHELL_RECORD(FAQInfo, SHELL_STAFF_FIELDS(FAQInfo), Field(&S::FAQInfo::StaffFlag, "staffFlag"));
#undef SHELL_STAFF_FIELDS
SHELL_RECORD(GatewayRequestInfo, Field(&S::GatewayRequestInfo::Body, "body"),
             Field(&S::GatewayRequestInfo::Header, "header"),
             Field(&S::GatewayRequestInfo::HttpPath, "httpPath"),
             Field(&S::GatewayRequestInfo::IgnoreGwToken, "ignoreGwToken"),
             Field(&S::GatewayRequestInfo::IsSign, "isSign"),
             Field(&S::GatewayRequestInfo::OneWay, "isOneWay"),
             Field(&S::GatewayRequestInfo::ServicePath, "servicePath"));
SHELL_RECORD(GatewayRespondInfo, Field(&S::GatewayRespondInfo::Body, "body"),
             Field(&S::GatewayRespondInfo::Header, "header"));
SHELL_RECORD(HttpReturnInfo, Field(&S::HttpReturnInfo::Body, "body"),
             Field(&S::HttpReturnInfo::Header, "header"));
SHELL_RECORD(RegionInfo, Field(&S::RegionInfo::RegionId, "regionId"),
             Field(&S::RegionInfo::RegionName, "regionName"));
SHELL_RECORD(LocalNotification, Field(&S::LocalNotification::Content, "content"),
             Field(&S::LocalNotification::Extra, "extra"), Field(&S::LocalNotification::Id, "identifier"),
             Field(&S::LocalNotification::ShowTime, "showTime"),
             Field(&S::LocalNotification::Title, "title"));
SHELL_RECORD(UserInfo, Field(&S::UserInfo::IsTourist, "isTourist"),
             Field(&S::UserInfo::ServiceProvider, "serviceProvider"), Field(&S::UserInfo::Token, "token"),
             Field(&S::UserInfo::UID, "uid"));
SHELL_RECORD(AccessToken, Field(&S::AccessToken::Attach, "attach"),
             Field(&S::AccessToken::IsTourist, "isTourist"), Field(&S::AccessToken::LoginType, "loginType"),
             Field(&S::AccessToken::ServiceProvider, "serviceProvider"),
             Field(&S::AccessToken::Token, "token"), Field(&S::AccessToken::Uid, "uid"));
SHELL_RECORD(HttpRequestInfo, Field(&S::HttpRequestInfo::Body, "body"),
             Field(&S::HttpRequestInfo::Header, "header"), Field(&S::HttpRequestInfo::Method, "method"),
             Field(&S::HttpRequestInfo::Url, "url"));
SHELL_RECORD(DownloadInfo, Field(&S::DownloadInfo::FileName, "fileName"),
             Field(&S::DownloadInfo::FilePath, "filePath"), Field(&S::DownloadInfo::Url, "url"));
SHELL_RECORD(DownloadError, Field(&S::DownloadError::info, "info"),
             Field(&S::DownloadError::reason, "reason"));
SHELL_RECORD(DownloadProgress, Field(&S::DownloadProgress::current, "current"),
             Field(&S::DownloadProgress::total, "total"));
SHELL_RECORD(ClientProduct, Field(&S::ClientProduct::ProductId, "productId"),
             Field(&S::ClientProduct::ProductName, "productName"));
SHELL_RECORD(Role, Field(&S::Role::RoleId, "roleId"), Field(&S::Role::RoleName, "roleName"),
             Field(&S::Role::ServerId, "serverId"), Field(&S::Role::ServerName, "serverName"));
SHELL_RECORD(ProductLocalizePrice, Field(&S::ProductLocalizePrice::Amount, "amount"),
             Field(&S::ProductLocalizePrice::Currency, "currency"),
             Field(&S::ProductLocalizePrice::Price, "price"),
             Field(&S::ProductLocalizePrice::ProductId, "productId"));
SHELL_RECORD(ShareInfo, Field(&S::ShareInfo::ShareData, "shareData"),
             Field(&S::ShareInfo::ShareType, "shareType"));
#undef SHELL_RECORD
}  // namespace services::detail

namespace DiRaradidozo::OrlixSDK::Services {
// nlohmann's hooks, found by argument-dependent lookup, for every record above.
template <class Json, class T, std::enable_if_t<services::detail::IS_RECORD<T>, int> = 0>
void to_json(Json& j, const T& record) {
  services::detail::WriteRecord(j, record);
}
template <class Json, class T, std::enable_if_t<services::detail::IS_RECORD<T>, int> = 0>
void from_json(const Json& j, T& record) {
  services::detail::ReadRecord(j, record);
}
}  // namespace DiRaradidozo::OrlixSDK::Services
