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

#include "bridge/RecordJson.h"

namespace DiRaradidozo::OrlixSDK::Services {

using NullableString = std::optional<std::string>;
using StringDict = std::map<std::string, std::string>;

// Holds the service records, the tables that tie their members to JSON keys, and the hooks that
// let nlohmann convert them. A conversion reaches to_json or from_json, which pass the record on
// to WriteRecord or ReadRecord, and the RecordFields specialization for its type supplies the
// keys. A new member therefore needs an entry in its record's table as well, or it has no JSON
// key.
struct AccountInfo {
  NullableString Account;
  NullableString Password;
  // The two-string constructor would otherwise remove the implicit default one, which nlohmann's
  // get<T>() needs: it creates an empty record before from_json fills it.
  AccountInfo() = default;
  // Password first, as the platform's own constructor takes them.
  AccountInfo(std::string pwd, std::string account) : Account(std::move(account)), Password(std::move(pwd)) {}
};

struct AdCreateResult {
  // Starts at 0, so a record never filled in looks the same as one with a real code of 0; msg and
  // reference can still tell unset from empty.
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

// Members run bottom, left, right, top, so the brace list {1, 2, 3, 4} sets Bottom to 1 and Top to
// 4.
struct SafeRectArea {
  int32_t Bottom = 0;
  int32_t Left = 0;
  int32_t Right = 0;
  int32_t Top = 0;
};

// These are plain strings, so an unset one is empty text rather than absent.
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

// Inherits the nine strings of StaffInfo but needs a field table of its own, because a template
// specialization for a base does not apply to a derived type.
struct FAQInfo : StaffInfo {
  // Text, not a number, and it starts as "0" rather than empty.
  std::string StaffFlag = "0";
};

struct GatewayRequestInfo {
  NullableString Body;
  // Not optional: a request without headers holds an empty dictionary, while the respond record
  // can hold none at all.
  StringDict Header;
  NullableString HttpPath;
  bool IgnoreGwToken = false;
  bool IsSign = false;
  bool OneWay = false;
  NullableString ServicePath;
};

struct GatewayRespondInfo {
  NullableString Body;
  // Optional, so check it before use; no header and an empty header are different states.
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

// Body and Method always hold text, with POST unless changed, while Url stays absent until set.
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
  // The numbers are written out so that reordering the names cannot change them.
  enum class Reason : int32_t { CANCEL = 0, FAILED = 1 };
  NullableString info;
  // A default-constructed error reads as CANCEL with no info, so a failure has to set FAILED
  // itself.
  Reason reason = Reason::CANCEL;
  DownloadError() = default;
  // The reason comes first in the argument list although info is declared, and so initialized,
  // first. Each member uses only its own argument, so that order does no harm.
  DownloadError(Reason r, std::string i) : info(std::move(i)), reason(r) {}
};

struct DownloadProgress {
  int64_t current = 0;
  int64_t total = 0;
  DownloadProgress() = default;
  // Both arguments have the same type, so the compiler cannot catch a swap: (25, 100) means
  // current 25 of total 100.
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
namespace Trelvo::Cross {

// Variadic because the field list contains commas. R names the record inside the specialization,
// which lets each entry say &R::Member, and the tuple keeps the entries in the order written. The
// semicolon comes from the line that uses the macro.
#define SHELL_RECORD(T, ...)                                     \
  template <>                                                    \
  struct RecordFields<::DiRaradidozo::OrlixSDK::Services::T> {   \
    using R = ::DiRaradidozo::OrlixSDK::Services::T;             \
    static constexpr auto fields = std::make_tuple(__VA_ARGS__); \
  }

SHELL_RECORD(AccountInfo, Field(&R::Account, "account"), Field(&R::Password, "password"));
// The member reference travels under the shorter key "ref".
SHELL_RECORD(AdCreateResult, Field(&R::code, "code"), Field(&R::msg, "msg"), Field(&R::reference, "ref"));
// These keys start with a capital letter, unlike those of the other tables; keep the case, since
// JSON keys are case-sensitive.
SHELL_RECORD(AuthReturnInfo, Field(&R::Birthday, "Birthday"), Field(&R::IsAdult, "IsAdult"),
             Field(&R::IsExtraBonus, "IsExtraBonus"), Field(&R::Sex, "Sex"));
SHELL_RECORD(KvMemory, Field(&R::TotalMemory, "totalMemory"), Field(&R::UniqueMemory, "uniqueMemory"));
SHELL_RECORD(SafeRectArea, Field(&R::Bottom, "bottom"), Field(&R::Left, "left"), Field(&R::Right, "right"),
             Field(&R::Top, "top"));
// Shared by StaffInfo and FAQInfo, with R being whichever record the table is for. The template
// arguments are explicit because &FAQInfo::Language has the type of a StaffInfo member pointer, so
// deduction would pick the base; naming R converts the pointer to the derived record.
#define SHELL_STAFF_FIELDS                                                                          \
  Field<R, std::string>(&R::Language, "language"), Field<R, std::string>(&R::Recharge, "recharge"), \
      Field<R, std::string>(&R::RoleId, "roleId"), Field<R, std::string>(&R::RoleName, "roleName"), \
      Field<R, std::string>(&R::ServerId, "serverId"), Field<R, std::string>(&R::ShowId, "showId"), \
      Field<R, std::string>(&R::Title, "title"), Field<R, std::string>(&R::Uid, "uid"),             \
      Field<R, std::string>(&R::Vip, "vip")
SHELL_RECORD(StaffInfo, SHELL_STAFF_FIELDS);
// The nine shared keys come first and staffFlag last, ten in all.
SHELL_RECORD(FAQInfo, SHELL_STAFF_FIELDS, Field(&R::StaffFlag, "staffFlag"));
#undef SHELL_STAFF_FIELDS
// OneWay is keyed "isOneWay", so the member name alone does not give the key.
SHELL_RECORD(GatewayRequestInfo, Field(&R::Body, "body"), Field(&R::Header, "header"),
             Field(&R::HttpPath, "httpPath"), Field(&R::IgnoreGwToken, "ignoreGwToken"),
             Field(&R::IsSign, "isSign"), Field(&R::OneWay, "isOneWay"),
             Field(&R::ServicePath, "servicePath"));
SHELL_RECORD(GatewayRespondInfo, Field(&R::Body, "body"), Field(&R::Header, "header"));
SHELL_RECORD(HttpReturnInfo, Field(&R::Body, "body"), Field(&R::Header, "header"));
SHELL_RECORD(RegionInfo, Field(&R::RegionId, "regionId"), Field(&R::RegionName, "regionName"));
// Id travels as "identifier", not "id".
SHELL_RECORD(LocalNotification, Field(&R::Content, "content"), Field(&R::Extra, "extra"),
             Field(&R::Id, "identifier"), Field(&R::ShowTime, "showTime"), Field(&R::Title, "title"));
// UID here and Uid in AccessToken are spelled differently in C++ but share the key "uid".
SHELL_RECORD(UserInfo, Field(&R::IsTourist, "isTourist"), Field(&R::ServiceProvider, "serviceProvider"),
             Field(&R::Token, "token"), Field(&R::UID, "uid"));
SHELL_RECORD(AccessToken, Field(&R::Attach, "attach"), Field(&R::IsTourist, "isTourist"),
             Field(&R::LoginType, "loginType"), Field(&R::ServiceProvider, "serviceProvider"),
             Field(&R::Token, "token"), Field(&R::Uid, "uid"));
SHELL_RECORD(HttpRequestInfo, Field(&R::Body, "body"), Field(&R::Header, "header"),
             Field(&R::Method, "method"), Field(&R::Url, "url"));
SHELL_RECORD(DownloadInfo, Field(&R::FileName, "fileName"), Field(&R::FilePath, "filePath"),
             Field(&R::Url, "url"));
SHELL_RECORD(DownloadError, Field(&R::info, "info"), Field(&R::reason, "reason"));
SHELL_RECORD(DownloadProgress, Field(&R::current, "current"), Field(&R::total, "total"));
SHELL_RECORD(ClientProduct, Field(&R::ProductId, "productId"), Field(&R::ProductName, "productName"));
SHELL_RECORD(Role, Field(&R::RoleId, "roleId"), Field(&R::RoleName, "roleName"),
             Field(&R::ServerId, "serverId"), Field(&R::ServerName, "serverName"));
SHELL_RECORD(ProductLocalizePrice, Field(&R::Amount, "amount"), Field(&R::Currency, "currency"),
             Field(&R::Price, "price"), Field(&R::ProductId, "productId"));
SHELL_RECORD(ShareInfo, Field(&R::ShareData, "shareData"), Field(&R::ShareType, "shareType"));
#undef SHELL_RECORD
}  // namespace Trelvo::Cross

namespace DiRaradidozo::OrlixSDK::Services {
// nlohmann's hooks, found by argument-dependent lookup, for every record above.
template <class Json, class T, std::enable_if_t<Trelvo::Cross::IS_RECORD<T>, int> = 0>
void to_json(Json& j, const T& record) {
  // Json is a template parameter, so the same hook serves both nlohmann::json and ordered_json;
  // only the latter keeps the table's key order in the output.
  Trelvo::Cross::WriteRecord(j, record);
}
// The IS_RECORD condition keeps this overload away from other types, and the hook has to stay in
// the records' own namespace for the lookup to find it.
template <class Json, class T, std::enable_if_t<Trelvo::Cross::IS_RECORD<T>, int> = 0>
void from_json(const Json& j, T& record) {
  Trelvo::Cross::ReadRecord(j, record);
}
}  // namespace DiRaradidozo::OrlixSDK::Services
