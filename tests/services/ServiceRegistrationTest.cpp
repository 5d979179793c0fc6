// The registration tables: which proxy classes serve which interfaces, with which method aliases.
#include <gtest/gtest.h>

#include <set>

#include "services/GenProxies.h"
#include "services/OrlixSdk.h"
#include "services/ServiceInterfaces.h"
#include "services/ServiceManagerProxy.h"

namespace {
using namespace DiRaradidozo::OrlixSDK::Services;
using Orlix::Adapter::AheadSetting;
using Orlix::Adapter::SDK;
using Trelvo::Cross::TypeOf;

// The set is keyed by interface descriptor, so a second registration of one interface would shrink
// it below the table's size. The front and back checks also pin where the table starts and ends.
TEST(ServiceRegistrations, EveryProxyClassOfTheAdapterModuleIsRegisteredOnce) {
  const auto& maps = AheadSetting::serviceMap();
  // ASSERT stops the test on a wrong size, before front() and back() could run on an empty table.
  ASSERT_EQ(maps.size(), 37u);
  std::set<const Trelvo::Cross::TypeDesc*> interfaces;
  for (const auto& m : maps)
    interfaces.insert(m.ApiType);
  EXPECT_EQ(interfaces.size(), 37u);
  EXPECT_EQ(maps.front().ApiType, &TypeOf<std::shared_ptr<IAccountService>>());
  EXPECT_EQ(maps.front().ImplType,
            &Trelvo::Cross::ProxyClassOf<DiRaradidozo::Adapter::Gen::GenClass_IAccountService>());
  EXPECT_EQ(maps.back().ImplType,
            &Trelvo::Cross::ProxyClassOf<Orlix::Services::PresetObject::ServiceManagerProxy>());

  // The base maps come after, as their own objects, so the async interfaces end up with them.
  auto all = SDK::allProxyMaps();
  // The total is the 37 service entries plus 3 base entries, and the loop below reads indexes 37
  // to 39, so a shorter table must end the test here.
  ASSERT_EQ(all.size(), 40u);
  for (size_t i = 0; i < 3; ++i)
    EXPECT_EQ(all[37 + i].ApiType, AheadSetting::baseProxyTypes()[i].ApiType);
}

TEST(ServiceRegistrations, AliasesMapPlatformNamesToHostNames) {
  // Entries are compared by descriptor address, which relies on TypeOf giving the same object for
  // the same type. A miss records a failure and still returns an empty table, because the lambda
  // has to return a value.
  auto aliasesOf = [](const Trelvo::Cross::TypeDesc* type) {
    for (const auto& m : AheadSetting::serviceMap()) {
      if (m.ApiType == type) return *m.MethodsDic;
    }
    ADD_FAILURE() << "no registration for " << type->name;
    return Trelvo::Cross::Export::AliasTable{};
  };
  using Table = Trelvo::Cross::Export::AliasTable;
  EXPECT_EQ(aliasesOf(&TypeOf<std::shared_ptr<IPayService>>()),
            (Table{{"checkUnconsumedOrder", "CheckUnconsumedOrder"},
                   {"consumeOrder", "ConsumeOrder"},
                   {"getProductLocalizePrice", "GetProductLocalizePrice"},
                   {"pay", "Pay"}}));
  // This host method already starts with a lower-case letter, so its alias maps to itself.
  EXPECT_EQ(aliasesOf(&TypeOf<std::shared_ptr<IGamecenter>>()), (Table{{"getUserStatus", "getUserStatus"}}));
  // The lookup runs over serviceMap, so this also shows that the base interface at index 1 has an
  // entry there.
  EXPECT_EQ(aliasesOf(AheadSetting::baseProxyTypes()[1].ApiType),
            (Table{{"onError", "OnError"}, {"onSubscribe", "OnSubscribe"}, {"onSuccess", "OnSuccess"}}));
  // An empty table is the expected answer here; a missing registration would look the same but for
  // the failure the lambda adds.
  EXPECT_TRUE(aliasesOf(&TypeOf<std::shared_ptr<PresetObject::IServiceManager>>()).empty());
}

TEST(ServiceRegistrations, EveryServiceHasItsNameAndEveryMethodItsPlatformName) {
  size_t services = 0, methods = 0;
  std::set<std::string> names;
  ForEachServiceInterface([&]<class I>() {
    ++services;
    // The set drops repeats, so its final size of 33 proves that no two services share an alias.
    names.insert(NativeAliasOf<I>().Alias());
    EXPECT_EQ(Orlix::Services::PresetObject::ServiceManagerProxy::Type2ApiName(TypeOf<std::shared_ptr<I>>()),
              I::SERVICE_NAME);
    for (const ServiceMethod& m : ServiceMethods<I>::methods) {
      ++methods;
      // The platform name is the host name with a lower-case first letter.
      std::string expected(m.name);
      // The cast to unsigned char matters because tolower is undefined for negative values. A name
      // such as "Pay" becomes "pay".
      expected[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(expected[0])));
      EXPECT_EQ(m.alias, expected) << I::SERVICE_NAME;
    }
  });
  EXPECT_EQ(services, 33u);
  EXPECT_EQ(names.size(), 33u);
  // The totals are fixed numbers, so adding or removing a service or method means changing them
  // too.
  EXPECT_EQ(methods, 110u);
}

TEST(ServiceRegistrations, AProxyClassWithoutItsAttributeIsRefused) {
  // The last field of the entry is empty, and GetMethodsDic must throw for it instead of treating
  // it as a class without aliases.
  Orlix::Adapter::ProxyTable table{
      {&TypeOf<std::shared_ptr<IPayService>>(),
       &Trelvo::Cross::ProxyClassOf<DiRaradidozo::Adapter::Gen::GenClass_IPayService>(), std::nullopt}};
  EXPECT_THROW(Orlix::Adapter::ProxyInfoHelper::GetMethodsDic(table),
               Trelvo::Cross::InvalidOperationException);
}

}  // namespace
