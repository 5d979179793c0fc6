// The value converter on its own context (loop-back transport): the value-encoding table, the
// decoders and their failures, what goes by reference, and the extension tables.
#include <unistd.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>

#include <gtest/gtest.h>

#include "bridge/Boxed.h"
#include "bridge/BridgeFixtures.h"
#include "bridge/DefaultConverter.h"
#include "bridge/Errors.h"
#include "engine/core/MainThread.h"
#include "platform/loopback/LoopbackPlatform.h"

using namespace bridge_test;
using namespace Trelvo::Cross;
using Orlix::Base::Boxed::CrossBool;

namespace {

// The record type for these tests. It mixes a required string, an optional one, a number and an
// enum, so that each takes its own path through the converter when the record is written or read.
struct Item {
  std::string Name;
  std::optional<std::string> Note;
  int32_t Count = 0;
  // The value 1 is skipped on purpose of telling number from position: B must be written as 2,
  // while its place in the list would give 1.
  enum class Kind : int32_t { A = 0, B = 2 } kind = Kind::A;
};

}  // namespace

namespace Trelvo::Cross {
// The specialization has to stand in the namespace of the primary template and be seen before the
// first conversion of an Item. The order of the tuple is the order of the keys in the written
// text: name, note, count, kind.
template <>
struct RecordFields<Item> {
  static constexpr auto fields = std::make_tuple(Field(&Item::Name, "name"), Field(&Item::Note, "note"),
                                                 Field(&Item::Count, "count"), Field(&Item::kind, "kind"));
};
}  // namespace Trelvo::Cross

namespace {

// Each test gets a fresh fixture, and with it a converter and a reference table of its own.
// Reference ids therefore start at 0 in every test, and extension entries added in one test are
// not met by the next.
class ConverterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::MainThread::Adopt();
    auto channel = std::make_shared<Trelvo::Platform::Loopback::LoopbackChannel>();
    facade = Export::CrossFacadeFactory().Create(Trelvo::Platform::Loopback::CreateTransport(channel));
    // The cast is unchecked: it holds only as long as the factory hands out a DelegateCrossFacade,
    // which is the type that gives access to the context.
    context = std::static_pointer_cast<Export::CrossFacadeFactory::DelegateCrossFacade>(facade)->Context();
    // The proxy maps decide which interfaces can be read back. With these maps ITestService gets a
    // proxy and IListener does not, and several tests below rely on that difference.
    facade->BaseSettings(TestProxyMaps(), nullptr, nullptr);
  }
  Impl::IConverter& conv() { return *context->Converter(); }
  // Another unchecked cast, needed to look entries up by id. It must change together with the
  // reference manager the context uses.
  Impl::DefaultReferenceManager& table() {
    return *static_cast<Impl::DefaultReferenceManager*>(context->ReferenceManager());
  }

  std::shared_ptr<Export::ICrossFacade> facade;
  // conv() and table() return references to objects reached through this context, so it is held
  // for the whole test.
  std::shared_ptr<Impl::ICrossContext> context;
};

// The converter picks the encoding from the static type of the argument. Each case therefore wraps
// its own typed call in a lambda, and the loop can treat them all alike.
TEST_F(ConverterTest, EncodesEachKindByItsDeclaredType) {
  struct Case {
    const char* what;
    std::function<std::string(Impl::IConverter&)> encode;
    std::string expected;
  };
  // Note stays unset and Count stays 0, so the expected record text shows that neither an empty
  // optional nor a default number is left out: they appear as null and 0.
  Item item;
  item.Name = "n";
  item.kind = Item::Kind::B;
  // Some cases are easy to misread. The emoji string needs its explicit length 5, four bytes plus
  // the NUL, or it would end before the NUL. 2^53+1 has no exact double, so its last digit shows
  // that longs are not routed through one. Floats keep 7 significant digits and doubles 15, with
  // at least two exponent digits, as in 1.5E-07. A plain bool gives True, but a boxed one gives
  // true. Functions with a result or a parameter become null, unlike the plain action tested
  // further down.
  std::vector<Case> cases = {
      {"string", [](auto& c) { return c.ValueToStringOf(std::string("abc")); }, "\"abc\""},
      {"empty string", [](auto& c) { return c.ValueToStringOf(std::string()); }, "\"\""},
      {"null string", [](auto& c) { return c.ValueToStringOf(std::optional<std::string>()); }, "null"},
      {"emoji and NUL", [](auto& c) { return c.ValueToStringOf(std::string("\xF0\x9F\x98\x80\0", 5)); },
       "\"\xF0\x9F\x98\x80\\u0000\""},
      {"true", [](auto& c) { return c.ValueToStringOf(true); }, "True"},
      {"false", [](auto& c) { return c.ValueToStringOf(false); }, "False"},
      {"char", [](auto& c) { return c.ValueToStringOf(u'A'); }, "A"},
      {"lone surrogate char", [](auto& c) { return c.ValueToStringOf(u'\xD800'); }, "\xEF\xBF\xBD"},
      {"int", [](auto& c) { return c.ValueToStringOf(int32_t{-5}); }, "-5"},
      {"long", [](auto& c) { return c.ValueToStringOf(int64_t{5}); }, "5"},
      {"2^53+1", [](auto& c) { return c.ValueToStringOf((int64_t{1} << 53) + 1); }, "9007199254740993"},
      {"float", [](auto& c) { return c.ValueToStringOf(1.1f); }, "1.1"},
      {"float 7 digits", [](auto& c) { return c.ValueToStringOf(3.14159265f); }, "3.141593"},
      {"float large", [](auto& c) { return c.ValueToStringOf(1e20f); }, "1E+20"},
      {"float small", [](auto& c) { return c.ValueToStringOf(1.5e-7f); }, "1.5E-07"},
      {"double", [](auto& c) { return c.ValueToStringOf(0.1); }, "0.1"},
      {"double 15 digits", [](auto& c) { return c.ValueToStringOf(1.0 / 3.0); }, "0.333333333333333"},
      {"double large", [](auto& c) { return c.ValueToStringOf(1e300); }, "1E+300"},
      {"NaN", [](auto& c) { return c.ValueToStringOf(std::nan("")); }, "NaN"},
      {"infinity", [](auto& c) { return c.ValueToStringOf(std::numeric_limits<double>::infinity()); },
       "Infinity"},
      {"-infinity", [](auto& c) { return c.ValueToStringOf(-std::numeric_limits<float>::infinity()); },
       "-Infinity"},
      {"-0", [](auto& c) { return c.ValueToStringOf(-0.0); }, "-0"},
      {"enum", [](auto& c) { return c.ValueToStringOf(Item::Kind::B); }, "2"},
      {"empty list", [](auto& c) { return c.ValueToStringOf(std::vector<std::string>()); }, "[]"},
      {"record", [item](auto& c) { return c.ValueToStringOf(item); },
       R"({"name":"n","note":null,"count":0,"kind":2})"},
      {"two records",
       [item](auto& c) {
         return c.ValueToStringOf(std::vector<Item>{item, item});
       },
       R"([{"name":"n","note":null,"count":0,"kind":2},{"name":"n","note":null,"count":0,"kind":2}])"},
      {"empty dict", [](auto& c) { return c.ValueToStringOf(std::map<std::string, std::string>()); }, "{}"},
      {"json object", [](auto& c) { return c.ValueToStringOf(Json::parse(R"({"z":1,"a":[1.5,"x",null]})")); },
       R"({"z":1,"a":[1.5,"x",null]})"},
      {"bool box", [](auto& c) { return c.ValueToStringOf(CrossBool(true)); }, "true"},
      {"function", [](auto& c) { return c.ValueToStringOf(std::function<int()>([] { return 1; })); }, "null"},
      {"action of one",
       [](auto& c) { return c.ValueToStringOf(std::function<void(int32_t)>([](int32_t) {})); }, "null"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.encode(conv()), c.expected) << c.what;
}

// Switches the process to a locale whose decimal point is a comma: the system's German locale when it
// is installed, else one compiled from the system's locale sources into a temporary folder.
bool UseCommaLocale(const std::filesystem::path& folder) {
  // A failed setlocale returns null and leaves the current locale as it was, so the fallback
  // starts from an unchanged state.
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) {
    std::filesystem::create_directories(folder);
    const auto compiled = folder / "de_DE.UTF-8";
    // localedef exits non-zero for mere warnings, so the result is judged by what it wrote.
    std::string command = "localedef -i de_DE -f UTF-8 '" + compiled.string() + "' >/dev/null 2>&1";
    // A result of -1 means that no child process could be started at all.
    if (std::system(command.c_str()) == -1 || !std::filesystem::exists(compiled / "LC_NUMERIC")) return false;
    // The C library looks for locales in the LOCPATH folder. The variable is needed only during
    // the setlocale call, so it is removed right after, whether or not the load worked.
    setenv("LOCPATH", folder.c_str(), 1);
    const bool loaded = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    unsetenv("LOCPATH");
    if (!loaded) return false;
  }
  // A locale that loads under the right name is not enough: the test proves something only if the
  // decimal point really is a comma.
  return std::string(std::localeconv()->decimal_point) == ",";
}

TEST_F(ConverterTest, NumberTextIgnoresTheProcessLocale) {
  // With a null name setlocale only asks for the current setting. The text it returns may be
  // overwritten by the next setlocale call, hence the copy on the following line.
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  std::string saved = previous ? previous : "C";
  // The process id keeps test processes that run side by side out of each other's folders.
  const auto folder =
      std::filesystem::temp_directory_path() / ("converter-locales-" + std::to_string(getpid()));
  if (!UseCommaLocale(folder)) {
    // UseCommaLocale can fail after it has already switched, at its last check, so the old locale
    // is restored here too. This comes before GTEST_SKIP, which leaves the function.
    std::setlocale(LC_NUMERIC, saved.c_str());
    std::filesystem::remove_all(folder);
    GTEST_SKIP() << "no comma-decimal locale can be installed or compiled (package locales)";
  }
  // Formatting that followed the locale would write 2,5, and a locale-bound reader would stop at
  // the point and return 2. These are EXPECT checks rather than ASSERT ones, so that a failure
  // still reaches the restore below.
  EXPECT_EQ(conv().ValueToStringOf(2.5), "2.5");
  EXPECT_EQ(conv().ValueToStringOf(2.5f), "2.5");
  EXPECT_EQ(conv().StringToValueOf<double>(std::string("2.5")), 2.5);
  std::setlocale(LC_NUMERIC, saved.c_str());
  std::filesystem::remove_all(folder);
}

TEST_F(ConverterTest, DecodesEachKind) {
  EXPECT_EQ(conv().StringToValueOf<int32_t>(std::string("-12")), -12);
  EXPECT_EQ(conv().StringToValueOf<float>(std::string("1.5E-07")), 1.5e-7f);
  EXPECT_TRUE(std::isnan(conv().StringToValueOf<double>(std::string("NaN"))));
  EXPECT_EQ(conv().StringToValueOf<double>(std::string("-Infinity")),
            -std::numeric_limits<double>::infinity());
  // 1e39 lies above the largest float, about 3.4e38, and becomes infinity instead of an error.
  // Integers behave differently: a value out of range throws.
  EXPECT_EQ(conv().StringToValueOf<float>(std::string("1e39")), std::numeric_limits<float>::infinity());
  // -0.0 compares equal to 0.0, so only the sign bit can show that the minus survived.
  EXPECT_TRUE(std::signbit(conv().StringToValueOf<double>(std::string("-0"))));
  // Booleans ignore case and surrounding spaces; integers, tested below, reject any space.
  for (const char* t : {"true", "TRUE", " True ", "tRuE"})
    EXPECT_TRUE(conv().StringToValueOf<bool>(std::string(t))) << t;
  EXPECT_FALSE(conv().StringToValueOf<bool>(std::string("False")));
  // A char is read from the number of its code unit, 65 for A, while the encoder writes the
  // character itself. The text written for a char is thus not the text read for one.
  EXPECT_EQ(conv().StringToValueOf<char16_t>(std::string("65")), u'A');
  EXPECT_EQ(conv().StringToValueOf<std::string>(std::string("\"a\\u0000b\"")), std::string("a\0b", 3));
  EXPECT_EQ(conv().StringToValueOf<std::optional<std::string>>(std::string("null")), std::nullopt);
  EXPECT_EQ(conv().StringToValueOf<int64_t>(std::string("9007199254740993")), (int64_t{1} << 53) + 1);
  EXPECT_EQ(conv().StringToValueOf<Item::Kind>(std::string("2")), Item::Kind::B);
  // Both NAME and name are present, and the exact spelling supplies the value. COUNT has no exact
  // rival and matches without regard to case. The unknown key extra is ignored, and the absent
  // note stays empty.
  auto item =
      conv().StringToValueOf<Item>(std::string(R"({"NAME":"x","name":"exact","COUNT":3,"extra":true})"));
  EXPECT_EQ(item.Name, "exact");
  EXPECT_EQ(item.Count, 3);
  EXPECT_EQ(item.Note, std::nullopt);
  EXPECT_TRUE(conv().StringToValueOf<CrossBool>(std::string("true")).Value);
}

TEST_F(ConverterTest, IntegersAreOneOptionalSignAndDigitsOnly) {
  struct Good {
    const char* text;
    int32_t value;
  };
  // The limits matter most here: the magnitude of -2147483648 is one more than INT32_MAX, so a
  // reader that builds the positive number first and then negates it would overflow.
  const Good good[] = {
      {"5", 5},
      {"+5", 5},
      {"-5", -5},
      {"007", 7},
      {"-0", 0},
      {"+2147483647", INT32_MAX},
      {"-2147483648", INT32_MIN},
  };
  for (const Good& g : good)
    EXPECT_EQ(conv().StringToValueOf<int32_t>(std::string(g.text)), g.value) << g.text;
  for (const char* bad :
       {"+-5", "-+5", "++5", "--5", "+", "-", "", " 5", "5 ", " -12 ", "\t5", "5\n", "5-", "+ 5"}) {
    // A char is read as a number, so it must follow the same grammar as an int. The type varies at
    // run time, which is why the untyped StringToValue is called.
    for (const TypeDesc* type : {&TypeOf<int32_t>(), &TypeOf<char16_t>()}) {
      try {
        conv().StringToValue(type, std::string(bad));
        ADD_FAILURE() << type->name << " read '" << bad << "'";
      } catch (const FormatException& e) {
        // The message quotes the input unchanged, including its spaces, tabs and line ends.
        EXPECT_EQ(std::string(e.what()),
                  std::string("The input string '") + bad + "' was not in a correct format.");
      }
    }
  }
}

TEST_F(ConverterTest, ANullValueStringGivesTheDeclaredDefault) {
  EXPECT_EQ(conv().StringToValueOf<int32_t>(std::nullopt), 0);
  EXPECT_EQ(conv().StringToValueOf<bool>(std::nullopt), false);
  EXPECT_EQ(conv().StringToValueOf<char16_t>(std::nullopt), u'\0');
  EXPECT_EQ(conv().StringToValueOf<std::optional<std::string>>(std::nullopt), std::nullopt);
  // The untyped call shows what the typed one hides: a null text for a string yields an empty
  // Value, not an empty string.
  EXPECT_FALSE(conv().StringToValue(&TypeOf<std::string>(), std::nullopt).has_value());
  // A missing text gives a null interface pointer, whereas the text "null" is an error for an
  // interface, as the next test shows.
  EXPECT_EQ(conv().StringToValueOf<std::shared_ptr<ITestService>>(std::nullopt), nullptr);
  // Without a type there is no default to fall back on, so the call throws even for well-formed
  // text.
  EXPECT_THROW(conv().StringToValue(nullptr, std::string("1")), InvalidOperationException);
}

TEST_F(ConverterTest, MalformedTextFailsWithTheReadersError) {
  struct Case {
    const char* what;
    std::function<void()> decode;
    std::string message;
  };
  auto& c = conv();
  // Strings are read as JSON, which gives two different failures: abc is not JSON at all, while 5
  // is valid JSON of the wrong kind. The last two cases differ likewise: ITestService has a proxy
  // but the text names no object, and IListener has no proxy registered.
  std::vector<Case> cases = {
      {"letters as int", [&] { c.StringToValueOf<int32_t>(std::string("abc")); },
       "The input string 'abc' was not in a correct format."},
      {"int overflow", [&] { c.StringToValueOf<int32_t>(std::string("2147483648")); },
       "too large or too small"},
      {"fraction as int", [&] { c.StringToValueOf<int32_t>(std::string("1.5")); }, "not in a correct format"},
      {"word as bool", [&] { c.StringToValueOf<bool>(std::string("yes")); },
       "not recognized as a valid Boolean"},
      {"letter as char", [&] { c.StringToValueOf<char16_t>(std::string("A")); }, "not in a correct format"},
      {"plain text as string", [&] { c.StringToValueOf<std::string>(std::string("abc")); }, "parse error"},
      {"number as string", [&] { c.StringToValueOf<std::string>(std::string("5")); }, "Unable to cast"},
      {"array as record", [&] { c.StringToValueOf<Item>(std::string("[1]")); }, "type_error"},
      {"interface null", [&] { c.StringToValueOf<std::shared_ptr<ITestService>>(std::string("null")); },
       "[TRELVO.CROSS]proxyInstance == null!(type:Tests.ITestService, retStr:null)"},
      {"interface without proxy",
       [&] { c.StringToValueOf<std::shared_ptr<IListener>>(std::string(R"({"__ref":1})")); },
       R"([TRELVO.CROSS]ProxyTypeStorage.GetType(type) == null!(type:Tests.IListener, retStr:{"__ref":1}))"},
  };
  for (const auto& cs : cases) {
    try {
      cs.decode();
      ADD_FAILURE() << cs.what << ": no error";
    } catch (const std::exception& e) {
      // The errors have different types, so they are caught by their common base and told apart by
      // a fragment of the message.
      EXPECT_NE(std::string(e.what()).find(cs.message), std::string::npos) << cs.what << ": " << e.what();
    }
  }
}

TEST_F(ConverterTest, InterfacesGoByReferenceWithANewIdEachTime) {
  auto listener = std::make_shared<RecordingListener>();
  // The variable has the interface type because the encoding follows the declared type, not the
  // class of the object behind it.
  std::shared_ptr<IListener> asInterface = listener;
  std::string first = conv().ValueToStringOf(asInterface);
  std::string second = conv().ValueToStringOf(asInterface);
  EXPECT_EQ(first, R"({"__ref":0,"__type":"engine"})");
  EXPECT_EQ(second, R"({"__ref":1,"__type":"engine"})");
  // A null interface pointer is not written as null. It takes the next id, 2, and gets a table
  // entry like any other object.
  EXPECT_EQ(conv().ValueToStringOf(std::shared_ptr<IListener>()), R"({"__ref":2,"__type":"engine"})");
  auto entry = table().Get(2);
  EXPECT_EQ(entry.type, &TypeOf<std::shared_ptr<IListener>>());
  // any_cast needs the exact stored type, so this also proves that the entry holds the pointer as
  // the declared interface.
  EXPECT_EQ(std::any_cast<std::shared_ptr<IListener>>(entry.object), nullptr);
  // The plain action is entered under the general delegate type.
  EXPECT_EQ(conv().ValueToStringOf(std::function<void()>([] {})), R"({"__ref":3,"__type":"engine"})");
  EXPECT_EQ(table().Get(3).type, &TypeOf<Delegate>());
}

TEST_F(ConverterTest, ReadsAProxyBoundToTheContextAndTheRootProxy) {
  auto proxy = conv().StringToValueOf<std::shared_ptr<ITestService>>(
      std::string(R"({"__ref":12,"__type":"remotePlatform"})"));
  auto* p = dynamic_cast<TestServiceProxy*>(proxy.get());
  // ASSERT ends the test here, before the pointer is used below.
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->_ref, 12);
  EXPECT_EQ(p->_type, "remotePlatform");
  auto root = facade->GetRemotePresetObject<ITestService>();
  // The root object is not announced by any text; its proxy carries the fixed reference -1.
  EXPECT_EQ(dynamic_cast<TestServiceProxy*>(root.get())->_ref, -1);
  EXPECT_THROW(facade->GetRemotePresetObject<IListener>(), InvalidOperationException);
}

// The bridge knows no error record of its own: an error text it reads by declared type goes to the
// installed reader, and without one it stays whole in a PlatformException.
TEST_F(ConverterTest, ErrorTextsBecomeErrorsThroughTheInstalledReader) {
  const std::string text = R"({"code":3,"msg":"bad"})";
  // Reads the text as an error, rethrows it and reports which handler caught it. The
  // PlatformException handler stands first so that the general one cannot take its errors.
  auto described = [&] {
    try {
      std::rethrow_exception(conv().StringToValueOf<std::exception_ptr>(text));
    } catch (const PlatformException& e) {
      return "platform: " + std::string(e.what());
    } catch (const std::exception& e) {
      return "other: " + std::string(e.what());
    }
  };
  // The setter returns the reader that was installed before. It is kept because the reader does
  // not belong to the fixture and must be put back at the end for later tests.
  PlatformErrorReader installed = SetPlatformErrorReader(nullptr);
  EXPECT_EQ(described(), "platform: " + text);
  SetPlatformErrorReader(
      [](const std::string& t) { return std::make_exception_ptr(std::runtime_error("read " + t)); });
  EXPECT_EQ(described(), "other: read " + text);
  // The installed reader would turn any text into an error, so the null result shows that its
  // answer is not used for "null".
  EXPECT_EQ(conv().StringToValueOf<std::exception_ptr>(std::string("null")), nullptr);
  SetPlatformErrorReader(installed);
}

// Calls keep what handles each declared type; an entry added later, or another converter, must not
// find the kept choice of before.
TEST_F(ConverterTest, KeptChoicesFollowAddedEntriesAndTheConverterInUse) {
  // These calls come first so that a handler has already been chosen for each type before the
  // tables change.
  EXPECT_EQ(conv().ValueToStringOf(std::string("x")), "\"x\"");
  EXPECT_EQ(conv().StringToValueOf<int64_t>(std::string("5")), 5);
  EXPECT_EQ(conv().ValueToStringOf(int32_t{12}), "12");

  Impl::EncoderTable encoders = {{&TypeOf<std::string>(), [](const TypeDesc&, const Value& v) {
                                    return "<" + FromValue<std::string>(Value(v)) + ">";
                                  }}};
  // The added 100 makes the source of the result visible: 5 becomes 105 through this entry and
  // stays 5 through the built-in path.
  Impl::DecoderTable decoders = {{&TypeOf<int64_t>(), [](const TypeDesc&, const std::string& t) {
                                    return Value(static_cast<int64_t>(100 + std::stoll(t)));
                                  }}};
  conv().SetTypeConvert(&decoders, &encoders);
  EXPECT_EQ(conv().ValueToStringOf(std::string("x")), "<x>");
  EXPECT_EQ(conv().StringToValueOf<int64_t>(std::string("5")), 105);

  // A second converter without the extra entries, used for the same types in turn with the first.
  // A choice kept per type alone would return <x> or 105 here.
  Impl::DefaultConverter other;
  EXPECT_EQ(other.ValueToStringOf(std::string("x")), "\"x\"");
  EXPECT_EQ(other.StringToValueOf<int64_t>(std::string("5")), 5);
  EXPECT_EQ(conv().ValueToStringOf(std::string("x")), "<x>") << "back to the first converter";
  EXPECT_EQ(other.ValueToStringOf(int32_t{-3}), "-3");
}

TEST_F(ConverterTest, SetTypeConvertFailsOnTheFirstRepeatedType) {
  Impl::DecoderTable decoders = {
      {&TypeOf<Item>(), [](const TypeDesc&, const std::string&) { return Value(Item{"custom"}); }},
      {&TypeOf<int32_t>(), [](const TypeDesc&, const std::string&) { return Value(int32_t{7}); }},
      {&TypeOf<int64_t>(), [](const TypeDesc&, const std::string&) { return Value(int64_t{7}); }},
  };
  // A fresh converter already has an int32_t decoder, so the second entry throws. Entries are
  // added one by one with no rollback: Item stays, and int64_t, which would have been free, is
  // never reached.
  EXPECT_THROW(conv().SetTypeConvert(&decoders, nullptr), std::invalid_argument);
  EXPECT_EQ(conv().StringToValueOf<Item>(std::string("{}")).Name, "custom");  // added before the repeat
  EXPECT_EQ(conv().StringToValueOf<int64_t>(std::string("5")), 5);            // after it: not added
  // The key is the generic action with one parameter, so it serves std::function<void(int32_t)>
  // without naming int32_t. Without this entry that function is written as null.
  Impl::EncoderTable encoders = {
      {&GenericDefinitions::Action(1), [](const TypeDesc&, const Value&) { return std::string("wrapped"); }}};
  conv().SetTypeConvert(nullptr, &encoders);
  EXPECT_EQ(conv().ValueToStringOf(std::function<void(int32_t)>([](int32_t) {})), "wrapped");
  // The same table fails the second time because its only entry is now taken by the first call.
  EXPECT_THROW(conv().SetTypeConvert(nullptr, &encoders), std::invalid_argument);
}

}  // namespace
