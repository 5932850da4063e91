// Symbol search and symbol information end to end: the component, created by
// ProgID, against the virtual controller's program model. Searches over the
// default cell return what a reader of the cell expects (by kind, pattern, data
// type and type URL, key, in a block, in small pages), the properties of every
// kind, parameters and components, the controller's refusals, the format levels,
// and a cell file of the test's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "channel/symbols/CellFile.h"
#include "tests/tools/EndToEndFixture.h"
#include "tools/kelvo/ResultWaiter.h"
#include "tools/kelvo/SymbolRecords.h"
#include "tools/kelvo/Text.h"

namespace rob::kelvo::testing {
namespace {

// One symbol as a search returns it.
struct Found {
  // Field order matters, since the tests build expected values by brace initialisation as name,
  // URL, kind.
  std::wstring name;
  std::wstring url;
  LONG kind;
  // The defaulted comparison covers all three fields and lets EXPECT_EQ compare whole vectors, so
  // both the order and the number of symbols count.
  bool operator==(const Found&) const = default;
};

// GoogleTest prints a Found through this when a comparison fails. Each wide character is cut to
// one char, which reads properly only for plain ASCII names and URLs.
std::ostream& operator<<(std::ostream& os, const Found& f) {
  return os << std::string(f.name.begin(), f.name.end()) << " " << std::string(f.url.begin(), f.url.end()) << " "
            << f.kind;
}

// A null BSTR is a valid empty string, hence the test before the copy. The length comes from the
// BSTR itself and not from a terminator.
std::wstring Text(BSTR s) { return s ? std::wstring(s, SysStringLen(s)) : std::wstring(); }

// Reads symbol by symbol until a call fetches none; that count, not the HRESULT, ends the loop.
// The two strings of each symbol belong to the reader and are freed here once copied, while the
// enumerator stays the caller's to release. Use it only on searches with
// RobSymbolSearchOutput_NoProps, because property records are expected to be null and are not
// freed.
std::vector<Found> DrainSymbols(IEnumRobSymbol* e) {
  std::vector<Found> out;
  for (;;) {
    RobSymbol s{};
    ULONG fetched = 0;
    e->RemNext(1, &s, &fetched);
    if (fetched == 0) return out;
    out.push_back({Text(s.name), Text(s.symbolURL), static_cast<LONG>(s.props.Type)});
    SysFreeString(s.name);
    SysFreeString(s.symbolURL);
    EXPECT_EQ(nullptr, s.props.pProps) << "output 7 carries no properties";
  }
}

// Options of a plain search in a block; output 7 (name, URL, kind).
RobSymbolSearchProperties Options(BSTR block = nullptr, bool recursive = true) {
  // Zero-initialised, so whatever is not set below stays off, aliasEqualToBase among it. The block
  // string is only borrowed: the caller's Bstr must outlive the search.
  RobSymbolSearchProperties p{};
  p.searchMethod = RobSymbolSearchMethod_Block;
  p.blockURL = block;
  p.recursive = recursive ? 1 : 0;
  p.output = RobSymbolSearchOutput_NoProps;
  // Every selection flag starts on, so nothing is filtered out by default; a test that wants a
  // narrower result clears a single flag, as with loopVariable or localVisibility.
  p.readonly = p.readWrite = p.loopVariable = p.builtin = p.installed = p.localVisibility = p.globalVisibility = 1;
  return p;
}

using SearchCall = std::function<HRESULT(IRobKelvoSymbolSearch2*, RobRetrievalParams*, IEnumRobSymbol**, ULONG*)>;

class SymbolEndToEndTest : public EndToEndTest {
 protected:
  // The base fixture has to be set up first, since the object is bound through it. A failed ASSERT
  // here makes GoogleTest skip the test body, so the tests may use the object without checking it.
  // Both interfaces are views of this one object, which is why its last error text serves for
  // either.
  void SetUp() override {
    EndToEndTest::SetUp();
    object = Bound();
    ASSERT_TRUE(object);
    search = As<IRobKelvoSymbolSearch2>(object.get());
    info = As<IRobKelvoSymbolInfo2>(object.get());
  }

  // Every page of a search, pageSize symbols at a time; the number of pages in *pages.
  std::vector<Found> All(const SearchCall& call, LONG pageSize = -1, int* pages = nullptr) {
    std::vector<Found> out;
    // Declared outside the loop because one record serves all pages: what a call writes into it is
    // handed to the next call, which continues the search from there.
    RobRetrievalParams params{};
    params.noOfElts = pageSize;
    // The limit turns a search that never reports its last page into a test failure instead of an
    // endless loop.
    for (int page = 1; page <= 1000; ++page) {
      IEnumRobSymbol* e = nullptr;
      ULONG cc = 0;
      const HRESULT hr = call(search.get(), &params, &e, &cc);
      EXPECT_EQ(S_OK, hr) << Narrow(LastErrorText(object.get()));
      // Leaves early without touching *pages, so after a failure the caller's count is still the
      // one from before.
      if (FAILED(hr) || e == nullptr) return out;
      const std::vector<Found> got = DrainSymbols(e);
      e->Release();
      // noOfElts works both ways: the page size going in, the number of symbols in this page
      // coming out. It is checked against what the enumerator really gave.
      EXPECT_EQ(static_cast<std::size_t>(params.noOfElts), got.size());
      out.insert(out.end(), got.begin(), got.end());
      // Without this reset the next call would ask for as many symbols as the last page held, and
      // not for pageSize.
      params.noOfElts = pageSize;
      if (params.bLast) {
        if (pages) *pages = page;
        return out;
      }
    }
    ADD_FAILURE() << "no last page";
    return out;
  }

  // Keeps the order of the search, so comparisons against a list of URLs also check the order in
  // which symbols are reported.
  static std::vector<std::wstring> Urls(const std::vector<Found>& found) {
    std::vector<std::wstring> urls;
    for (const Found& f : found) urls.push_back(f.url);
    return urls;
  }

  rob::ComPtr<IRobKelvo> object;
  rob::ComPtr<IRobKelvoSymbolSearch2> search;
  rob::ComPtr<IRobKelvoSymbolInfo2> info;
};

// Listed in the order the search reports them, because two tests compare the whole list for
// equality.
const std::vector<std::wstring> kTasks{L"KELVO/T_ROB1",    L"KELVO/T_ROB2",     L"KELVO/T_PLC",
                                       L"KELVO/T_SAFETY",  L"KELVO/T_VISION",   L"KELVO/T_CONVEYOR",
                                       L"KELVO/T_GRIPPER", L"KELVO/T_LOGGER"};

TEST_F(SymbolEndToEndTest, FindsTheTasksByKind) {
  // The null first argument makes the call synchronous: the enumerator comes back from the call
  // itself. The asynchronous test passes its RobInParams in this place. With recursion off and no
  // block, the search stays at the top level, where the tasks are.
  const auto found = All([](auto* s, auto* p, auto** e, auto* cc) {
    return s->SearchSymbolsBySymbolTypes(nullptr, Options(nullptr, false), RobSymbolType_Task, p, e, cc);
  });
  EXPECT_EQ(kTasks, Urls(found));
  EXPECT_EQ(L"T_ROB1", found.at(0).name);
  EXPECT_EQ(RobSymbolType_Task, found.at(0).kind);
}

TEST_F(SymbolEndToEndTest, FindsByPatternOverTheWholeProgram) {
  // Anchored at both ends, so a name must be "reg" and exactly one digit. The default options go
  // below the top level, which is how the variable of the same name turns up in two tasks.
  rob::Bstr pattern(L"^reg[0-9]$");
  const auto found = All([&](auto* s, auto* p, auto** e, auto* cc) {
    return s->SearchSymbolsByRegularExpression(nullptr, Options(), pattern.get(), p, e, cc);
  });
  EXPECT_EQ((std::vector<Found>{{L"reg1", L"KELVO/T_ROB1/MainModule/reg1", RobSymbolType_Variable},
                                {L"reg1", L"KELVO/T_ROB2/MainModule/reg1", RobSymbolType_Variable}}),
            found);
}

TEST_F(SymbolEndToEndTest, FindsByDataTypeNameAndUrlInAModule) {
  rob::Bstr module(L"KELVO/T_ROB1/MainModule");
  // Having the type num is not limited to data: the function Area is listed for its return type,
  // and the parameters width, height and moved for theirs. Members follow their routine, so main/n
  // comes before Area and Area/width after it. The alias-typed vFast is missing, as
  // aliasEqualToBase is still 0.
  const std::vector<std::wstring> numbers{L"KELVO/T_ROB1/MainModule/kMaxParts", L"KELVO/T_ROB1/MainModule/reg1",
                                          L"KELVO/T_ROB1/MainModule/counter", L"KELVO/T_ROB1/MainModule/main/n",
                                          L"KELVO/T_ROB1/MainModule/Area",
                                          L"KELVO/T_ROB1/MainModule/Area/width",
                                          L"KELVO/T_ROB1/MainModule/Area/height",
                                          L"KELVO/T_ROB1/MainModule/MoveTo/moved"};
  // The bare type name and its full URL must select the same eight symbols.
  for (const wchar_t* type : {L"num", L"KELVO/num"}) {
    rob::Bstr dataType(type);
    const auto found = All([&](auto* s, auto* p, auto** e, auto* cc) {
      return s->SearchSymbolsByDataType(nullptr, Options(module.get()), dataType.get(), p, e, cc);
    });
    EXPECT_EQ(numbers, Urls(found)) << std::string(type, type + std::wcslen(type));
  }
  // With aliases equal to their base, the variable of the alias type speed is one too.
  RobSymbolSearchProperties props = Options(module.get());
  props.aliasEqualToBase = 1;
  rob::Bstr num(L"num");
  // None of the eight names found above begins with v, so whatever matches here can only have come
  // in through the alias.
  rob::Bstr pattern(L"^v");
  const auto viaAlias = All([&](auto* s, auto* p, auto** e, auto* cc) {
    return s->SearchSymbolsByDataTypeAndRegExp(nullptr, props, num.get(), pattern.get(), p, e, cc);
  });
  EXPECT_EQ(std::vector<std::wstring>{L"KELVO/T_ROB1/MainModule/vFast"}, Urls(viaAlias));
}

TEST_F(SymbolEndToEndTest, FindsByClassificationKey) {
  rob::Bstr task(L"KELVO/T_ROB1");
  // Key 3 is the classification key of the function Area, which the Function property case reads
  // back. The same key in a second module shows that the search crosses modules within the task.
  const auto found = All([&](auto* s, auto* p, auto** e, auto* cc) {
    return s->SearchSymbolsByClassificationKey(nullptr, Options(task.get()), 3, p, e, cc);
  });
  EXPECT_EQ((std::vector<std::wstring>{L"KELVO/T_ROB1/MainModule/Area", L"KELVO/T_ROB1/Utility/Clamp"}), Urls(found));
}

TEST_F(SymbolEndToEndTest, SearchesOneBlockOrEverythingBelowIt) {
  rob::Bstr routine(L"KELVO/T_ROB1/MainModule/main");
  // With recursion off only the routine's own symbols are returned. The call sets no data type and
  // no pattern, and the result mixes kinds: a variable, a label and a loop variable.
  const auto direct = All([&](auto* s, auto* p, auto** e, auto* cc) {
    return s->SearchSymbols(nullptr, Options(routine.get(), false), nullptr, 32767, nullptr, p, e, cc);
  });
  EXPECT_EQ((std::vector<Found>{{L"n", L"KELVO/T_ROB1/MainModule/main/n", RobSymbolType_Variable},
                                {L"retry", L"KELVO/T_ROB1/MainModule/main/retry", RobSymbolType_Label},
                                {L"i", L"KELVO/T_ROB1/MainModule/main/i", RobSymbolType_For}}),
            direct);
  // Loop variables are left out when the variable selection does not have them.
  RobSymbolSearchProperties noLoops = Options(routine.get(), false);
  noLoops.loopVariable = 0;
  // The three symbols above less the loop variable i leave n and retry. SearchSymbols2 takes one
  // more argument than SearchSymbols, passed as 0 here.
  EXPECT_EQ(2u, All([&](auto* s, auto* p, auto** e, auto* cc) {
              return s->SearchSymbols2(nullptr, noLoops, nullptr, 32767, nullptr, 0, p, e, cc);
            }).size());
  // The module's routines, and below the task every module's.
  rob::Bstr task(L"KELVO/T_ROB1");
  // RobSymbolType_Routine covers several kinds at once: the property cases show Area as a
  // function, MoveTo as a procedure and OnStop as a trap, and all of them are in this list.
  const auto routines = All([&](auto* s, auto* p, auto** e, auto* cc) {
    return s->SearchSymbolsBySymbolTypes(nullptr, Options(task.get()), RobSymbolType_Routine, p, e, cc);
  });
  EXPECT_EQ((std::vector<std::wstring>{L"KELVO/T_ROB1/MainModule/main", L"KELVO/T_ROB1/MainModule/Area",
                                       L"KELVO/T_ROB1/MainModule/MoveTo", L"KELVO/T_ROB1/MainModule/OnStop",
                                       L"KELVO/T_ROB1/Utility/Clamp", L"KELVO/T_ROB1/Utility/Log"}),
            Urls(routines));
  // Only global ones.
  RobSymbolSearchProperties global = Options(task.get());
  // One of the six routines above is local and drops out, which leaves five.
  global.localVisibility = 0;
  const auto globals = All([&](auto* s, auto* p, auto** e, auto* cc) {
    return s->SearchSymbolsBySymbolTypes(nullptr, global, RobSymbolType_Routine, p, e, cc);
  });
  EXPECT_EQ(5u, globals.size());
}

TEST_F(SymbolEndToEndTest, PagesInSmallPagesGiveTheWholeList) {
  // Kept as one SearchCall so that the same search runs with three page sizes and only the paging
  // differs.
  const SearchCall everything = [](auto* s, auto* p, auto** e, auto* cc) {
    return s->SearchSymbolsBySymbolTypes(nullptr, Options(), 32767, p, e, cc);
  };
  int pages = 0;
  const auto whole = All(everything, -1, &pages);
  EXPECT_EQ(1, pages);
  // Guards the test's own worth: more than 60 symbols in pages of 7 make at least nine pages, so
  // the continuation between calls is really used.
  ASSERT_GT(whole.size(), 60u);
  const auto paged = All(everything, 7, &pages);
  EXPECT_EQ(whole, paged);
  // Division rounded up. For 61 symbols, (61 + 6) / 7 = 9 pages, the last with 5 symbols; for 63
  // it is 69 / 7 = 9 full pages, so no empty page may follow an exact multiple.
  EXPECT_EQ(static_cast<int>((whole.size() + 6) / 7), pages);
  // A count of 0 asks for the controller's default page.
  controller->SetDefaultPageSize(3);
  All(everything, 0, &pages);
  EXPECT_EQ(static_cast<int>((whole.size() + 2) / 3), pages);
}

TEST_F(SymbolEndToEndTest, RoutineParametersAndRecordComponents) {
  rob::Bstr routine(L"KELVO/T_ROB1/MainModule/MoveTo");
  RobRetrievalParams params{};
  // As in All, -1 asks for the whole list in one page, which bLast confirms at the end.
  params.noOfElts = -1;
  IEnumRobSymbol* e = nullptr;
  ULONG cc = 0;
  ASSERT_EQ(S_OK, info->GetRoutineParameters(nullptr, routine.get(), &params, &e, &cc));
  std::vector<std::wstring> names;
  std::vector<LONG> modes, required, alternatives;
  // DrainSymbols does not fit here, because these symbols carry property records. ReleaseSymbol
  // takes care of each symbol after its values are copied out.
  for (;;) {
    RobSymbol s{};
    ULONG fetched = 0;
    e->RemNext(1, &s, &fetched);
    if (fetched == 0) break;
    names.push_back(Text(s.name));
    EXPECT_EQ(RobSymbolType_Parameter, s.props.Type);
    ASSERT_NE(nullptr, s.props.pProps);
    modes.push_back(s.props.pProps->Parameter.mode);
    required.push_back(s.props.pProps->Parameter.required);
    alternatives.push_back(s.props.pProps->Parameter.altnum);
    ReleaseSymbol(s);
  }
  e->Release();
  // The four lists are read by column. Thus fast is the second parameter with mode 1, not
  // required, in alternative 1; slow shares that alternative number, while 0 marks the parameters
  // that have no alternative. Both alternatives count, which makes five, as the Procedure case
  // expects in npar.
  EXPECT_EQ((std::vector<std::wstring>{L"target", L"fast", L"slow", L"moved", L"tool"}), names);
  EXPECT_EQ((std::vector<LONG>{1, 1, 1, 8, 4}), modes);
  EXPECT_EQ((std::vector<LONG>{1, 0, 0, 1, 1}), required);
  EXPECT_EQ((std::vector<LONG>{0, 1, 1, 0, 0}), alternatives);
  EXPECT_EQ(1, params.bLast);

  rob::Bstr record(L"KELVO/pose");
  // The previous call left its results in params, so the record is cleared before a new, unrelated
  // list is asked for.
  params = RobRetrievalParams{};
  params.noOfElts = -1;
  ASSERT_EQ(S_OK, info->GetRecordComponents(nullptr, record.get(), &params, &e, &cc));
  // One place more than the record has components: fetched must then say 2, and the third element
  // stays zeroed, which the releasing loop at the end passes over as well.
  RobSymbol c[3]{};
  ULONG fetched = 0;
  e->RemNext(3, c, &fetched);
  // The symbols are read after the enumerator is gone; they must not depend on it.
  e->Release();
  ASSERT_EQ(2u, fetched);
  EXPECT_EQ(L"trans", Text(c[0].name));
  EXPECT_EQ(L"KELVO/pos", Text(c[0].props.pProps->RecordComponent.typurl));
  EXPECT_EQ(L"rot", Text(c[1].name));
  EXPECT_EQ(2, c[1].props.pProps->RecordComponent.comnum);
  // The Atomic case gives num a size of 4, so pos takes 3 * 4 = 12 bytes and rot starts right
  // behind it.
  EXPECT_EQ(12, c[1].props.pProps->RecordComponent.offset);  // after three numbers
  for (RobSymbol& s : c) ReleaseSymbol(s);
}

// The properties of one symbol of every kind.
struct PropertyCase {
  // Becomes the suffix of the test's name, so it has to be unique and made of letters, digits or
  // underscores, as GoogleTest demands.
  const char* name;
  const wchar_t* url;
  RobSymbolType type;
  // Looks only at the member of p that belongs to the case's own kind. Label and For pass an empty
  // function, so for them just the kind is checked.
  std::function<void(const RobSymbolProperties2&)> check;
};

// The fixture is a plain one, so the parameter support is mixed in with WithParamInterface; this
// keeps SetUp and the helpers in one place for both sorts of tests.
class SymbolPropertiesEndToEndTest : public SymbolEndToEndTest, public ::testing::WithParamInterface<PropertyCase> {};

TEST_P(SymbolPropertiesEndToEndTest, HasItsProperties) {
  const PropertyCase& c = GetParam();
  rob::Bstr url(c.url);
  OwnedRecord<RobSymbolPropertiesEx2> props;
  ULONG cc = 0;
  ASSERT_EQ(S_OK, info->GetSymbolProperties2(nullptr, url.get(), props.get(), &cc))
      << Narrow(LastErrorText(object.get()));
  EXPECT_EQ(c.type, props->Type);
  // Has to be an ASSERT, since the next line dereferences the pointer.
  ASSERT_NE(nullptr, props->pProps);
  c.check(*props->pProps);
  // The first version reads the same reply.
  OwnedRecord<RobSymbolPropertiesEx> first;
  ASSERT_EQ(S_OK, info->GetSymbolProperties(nullptr, url.get(), first.get(), &cc));
  EXPECT_EQ(c.type, first->Type);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SymbolPropertiesEndToEndTest,
    ::testing::Values(
        PropertyCase{"Atomic", L"KELVO/num", RobSymbolType_Atomic,
                     [](const auto& p) {
                       EXPECT_EQ(4, p.Atomic.size);
                       EXPECT_EQ(L"num", Text(p.Atomic.dattyp));
                       EXPECT_EQ(RobSymbolStorage_Builtin, p.Atomic.storage);
                       EXPECT_EQ(RobSymbolBuiltinType_Num, p.Atomic.arltyp);
                     }},
        PropertyCase{"Record", L"KELVO/T_ROB1/MainModule/partdata", RobSymbolType_Record,
                     [](const auto& p) {
                       EXPECT_EQ(3, p.Record.ncom);
                       EXPECT_EQ(6, p.Record.key);
                       // Written as a sum to show its parts: 4 + 84 + 12 = 100 bytes.
                       EXPECT_EQ(4 + 84 + 12, p.Record.size);
                       EXPECT_EQ(RobSymbolStorage_Loaded, p.Record.storage);
                     }},
        PropertyCase{"Alias", L"KELVO/T_ROB1/MainModule/speed", RobSymbolType_Alias,
                     [](const auto& p) {
                       EXPECT_EQ(L"num", Text(p.Alias.dattyp));
                       // This base type is what lets a search for num find a variable of type
                       // speed when aliasEqualToBase is set.
                       EXPECT_EQ(L"KELVO/num", Text(p.Alias.typurl));
                     }},
        PropertyCase{"RecordComponent", L"KELVO/pos/y", RobSymbolType_RecordComponent,
                     [](const auto& p) {
                       // Components are numbered from 1 while offsets start at 0: y is number 2
                       // and lies one 4-byte num behind the start.
                       EXPECT_EQ(2, p.RecordComponent.comnum);
                       EXPECT_EQ(4, p.RecordComponent.offset);
                     }},
        PropertyCase{"Constant", L"KELVO/T_ROB1/MainModule/kOffsets", RobSymbolType_Constant,
                     [](const auto& p) {
                       EXPECT_EQ(1, p.Constant.ndim);
                       EXPECT_EQ(3, p.Constant.dim[0]);
                       EXPECT_EQ(L"pos", Text(p.Constant.dattyp));
                     }},
        PropertyCase{"TaskVariable", L"KELVO/T_ROB1/MainModule/counter", RobSymbolType_Variable,
                     [](const auto& p) {
                       // The pair with the LocalVariable case: taskvar is 1 here and 0 there, so a
                       // field stuck at either value would be noticed.
                       EXPECT_EQ(1, p.Variable.taskvar);
                       EXPECT_EQ(0, p.Variable.ro);
                     }},
        PropertyCase{"LocalVariable", L"KELVO/T_ROB1/MainModule/scratch", RobSymbolType_Variable,
                     [](const auto& p) {
                       EXPECT_EQ(1, p.Variable.local);
                       EXPECT_EQ(0, p.Variable.taskvar);
                     }},
        PropertyCase{"Persistent", L"KELVO/T_ROB1/MainModule/pParts", RobSymbolType_Persistent,
                     [](const auto& p) {
                       EXPECT_EQ(1, p.Persistent.taskpers);
                       EXPECT_EQ(2, p.Persistent.ndim);
                       // Dimensions fill dim from index 0, so pParts is a 2 by 3 array. Its type
                       // is declared in the module and therefore has a module URL, unlike the
                       // built-in KELVO/num.
                       EXPECT_EQ(2, p.Persistent.dim[0]);
                       EXPECT_EQ(3, p.Persistent.dim[1]);
                       EXPECT_EQ(L"KELVO/T_ROB1/MainModule/partdata", Text(p.Persistent.typurl));
                     }},
        PropertyCase{"Parameter", L"KELVO/T_ROB1/MainModule/MoveTo/fast", RobSymbolType_Parameter,
                     [](const auto& p) {
                       EXPECT_EQ(0, p.Parameter.required);
                       // Counted from 1 in declaration order: target is 1, fast is 2.
                       EXPECT_EQ(2, p.Parameter.parnum);
                       EXPECT_EQ(1, p.Parameter.altnum);
                     }},
        PropertyCase{"Label", L"KELVO/T_ROB1/MainModule/main/retry", RobSymbolType_Label, [](const auto&) {}},
        PropertyCase{"For", L"KELVO/T_ROB1/MainModule/main/i", RobSymbolType_For, [](const auto&) {}},
        PropertyCase{"Function", L"KELVO/T_ROB1/MainModule/Area", RobSymbolType_Function,
                     [](const auto& p) {
                       EXPECT_EQ(2, p.Function.npar);
                       EXPECT_EQ(3, p.Function.key);
                       EXPECT_EQ(L"num", Text(p.Function.dattyp));
                     }},
        PropertyCase{"Procedure", L"KELVO/T_ROB1/MainModule/MoveTo", RobSymbolType_Procedure,
                     [](const auto& p) { EXPECT_EQ(5, p.Procedure.npar); }},
        PropertyCase{"InstalledProcedure", L"KELVO/TPWrite", RobSymbolType_Procedure,
                     [](const auto& p) { EXPECT_EQ(RobSymbolStorage_Installed, p.Procedure.storage); }},
        PropertyCase{"Trap", L"KELVO/T_ROB1/MainModule/OnStop", RobSymbolType_Trap,
                     [](const auto& p) { EXPECT_EQ(7, p.Trap.key); }},
        PropertyCase{"SystemModule", L"KELVO/T_ROB1/BASE", RobSymbolType_Module,
                     [](const auto& p) {
                       EXPECT_EQ(1, p.Module.sysmod);
                       EXPECT_EQ(1, p.Module.nostepin);
                       EXPECT_EQ(L"SYSTEM:/BASE.sys", Text(p.Module.filnam));
                     }},
        PropertyCase{"Task", L"KELVO/T_ROB1", RobSymbolType_Task,
                     [](const auto& p) { EXPECT_EQ(4u, p.Task.change_count); }}),
    [](const auto& info) { return std::string(info.param.name); });

// At the older software level the replies carry no level: fields of level 1 and 2 are absent.
TEST_F(SymbolEndToEndTest, OlderLevelRepliesWithoutLevelFields) {
  // Changes the level of this test's controller before anything is read. The Persistent case reads
  // taskpers as 1 from the same symbol, so the 0 below means that the field did not arrive; ndim
  // and the task's change_count must still come through.
  controller->SetLevel(rob::vc::SoftwareLevel::Older);
  rob::Bstr persistent(L"KELVO/T_ROB1/MainModule/pParts");
  OwnedRecord<RobSymbolPropertiesEx2> props;
  ULONG cc = 0;
  ASSERT_EQ(S_OK, info->GetSymbolProperties2(nullptr, persistent.get(), props.get(), &cc));
  EXPECT_EQ(0, props->pProps->Persistent.taskpers);
  EXPECT_EQ(2, props->pProps->Persistent.ndim);
  rob::Bstr task(L"KELVO/T_ROB1");
  OwnedRecord<RobSymbolPropertiesEx2> taskProps;
  ASSERT_EQ(S_OK, info->GetSymbolProperties2(nullptr, task.get(), taskProps.get(), &cc));
  EXPECT_EQ(4u, taskProps->pProps->Task.change_count);
}

TEST_F(SymbolEndToEndTest, RefusalsCarryTheControllersCodeAndText) {
  rob::Bstr unknown(L"KELVO/T_ROB1/NoSuchModule");
  OwnedRecord<RobSymbolPropertiesEx> props;
  ULONG cc = 0;
  // The cast is needed because the literal does not fit a signed 32-bit HRESULT and would
  // otherwise be compared as unsigned.
  EXPECT_EQ(HRESULT(0xC0048461), info->GetSymbolProperties(nullptr, unknown.get(), props.get(), &cc));
  EXPECT_EQ(L"Unknown symbol KELVO/T_ROB1/NoSuchModule; RobSymbolSearchImpl[160]; ", LastErrorText(object.get()));

  RobRetrievalParams params{};
  IEnumRobSymbol* e = nullptr;
  EXPECT_EQ(HRESULT(0xC0048461), info->GetRoutineParameters(nullptr, unknown.get(), &params, &e, &cc));
  // Same symbol and same code as before, but another number in brackets: the text tells which call
  // was refused. Each text is read directly after its call, before another one is made on the
  // object.
  EXPECT_EQ(L"Unknown symbol KELVO/T_ROB1/NoSuchModule; RobSymbolSearchImpl[274]; ", LastErrorText(object.get()));

  rob::Bstr badPattern(L"(unclosed");
  EXPECT_EQ(HRESULT(0xC0048464),
            search->SearchSymbolsByRegularExpression(nullptr, Options(), badPattern.get(), &params, &e, &cc));
  EXPECT_EQ(L"Bad regular expression \"(unclosed\"; RobSymbolSearchImpl[705]; RobSymbolSearchImpl[537]; ",
            LastErrorText(object.get()));
  // Still null after two refused calls that were given its address, so there is nothing to
  // release.
  EXPECT_EQ(nullptr, e);
}

TEST_F(SymbolEndToEndTest, AsynchronousSearchIsUnpackedLater) {
  auto waiter = ResultWaiter::Make();
  RobInParams rip = waiter->Params(9);
  RobRetrievalParams params{};
  params.noOfElts = -1;
  IEnumRobSymbol* e = nullptr;
  ULONG cc = 0;
  rob::Bstr pattern(L"^T_");
  ASSERT_EQ(S_OK, search->SearchSymbolsByRegularExpression(&rip, Options(nullptr, false), pattern.get(), &params, &e, &cc));
  // An accepted asynchronous call returns S_OK without an enumerator; the symbols reach the waiter
  // as a variant, and UnpackSearchSymbols turns that into an enumerator.
  EXPECT_EQ(nullptr, e);
  // Starts as a failure, so success can only be the result that was delivered.
  HRESULT hr = E_FAIL;
  rob::Variant data;
  ASSERT_TRUE(waiter->Wait(std::chrono::seconds(10), &hr, data.get()));
  ASSERT_EQ(S_OK, hr);
  ASSERT_EQ(S_OK, search->UnpackSearchSymbols(data.get(), &params, &e, &cc));
  EXPECT_EQ(kTasks, Urls(DrainSymbols(e)));
  e->Release();
}

TEST_F(SymbolEndToEndTest, ACellFileOfItsOwn) {
  const std::string path = ::testing::TempDir() + "symbol_e2e_cell.json";
  {
    // The inner block closes the stream, and so flushes the text to disk, before the file is read.
    std::ofstream file(path);
    file << R"({"tasks": [{"name": "T_PAINT", "modules": [{"name": "Paint", "file": "HOME:/Paint.mod",
      "types": [{"kind": "record", "name": "brush", "components": [{"name": "width", "type": "num"}]}],
      "data": [{"kind": "persistent", "name": "pBrush", "type": "brush"}],
      "routines": [{"kind": "procedure", "name": "Stroke", "parameters": [{"name": "b", "type": "brush"}]}]}]}]})";
  }
  controller->SetProgram(rob::vc::ReadCellFile(path));
  // The file may go at once, as ReadCellFile has already returned the program built from it.
  std::remove(path.c_str());
  rob::Bstr type(L"brush");
  const auto found = All([&](auto* s, auto* p, auto** e, auto* cc) {
    return s->SearchSymbols(nullptr, Options(), type.get(), 32767, nullptr, p, e, cc);
  });
  // Only the symbols that have the type are found, the persistent and the parameter, and not the
  // record brush itself.
  EXPECT_EQ((std::vector<std::wstring>{L"KELVO/T_PAINT/Paint/pBrush", L"KELVO/T_PAINT/Paint/Stroke/b"}), Urls(found));
  const auto tasks = All([](auto* s, auto* p, auto** e, auto* cc) {
    return s->SearchSymbolsBySymbolTypes(nullptr, Options(nullptr, false), RobSymbolType_Task, p, e, cc);
  });
  // SetProgram replaces the program as a whole: none of the default tasks is left.
  EXPECT_EQ(std::vector<std::wstring>{L"KELVO/T_PAINT"}, Urls(tasks));
}

// The example of channel/README.md is a cell file the controller takes.
TEST(CellFileTest, ReadsTheDocumentedExample) {
  const auto program = rob::vc::ReadCellFile(ROB_EXAMPLE_CELL);
  const rob::vc::ProgramSymbol* function = program->Find(L"KELVO/T_ROB1/Palletizing/PlacePos");
  ASSERT_NE(nullptr, function);
  EXPECT_EQ(4, program->CountMembers(*function, rob::vc::SymbolKind::Parameter));
  const rob::vc::ProgramSymbol* placed = program->Find(L"KELVO/T_ROB1/Palletizing/nPlaced");
  ASSERT_NE(nullptr, placed);
  // The type URL is the resolved one: count is found in the same module, so the URL carries the
  // task and module.
  EXPECT_EQ(L"KELVO/T_ROB1/Palletizing/count", placed->typeUrl);
  EXPECT_NE(nullptr, program->Find(L"KELVO/GripClose/grip"));
  EXPECT_NE(nullptr, program->Find(L"KELVO/num"));
}

TEST(CellFileTest, RefusesWhatIsNoProgram) {
  struct Case {
    const char* text;
    // A part of the expected message, not all of it, so the wording around it may change.
    const char* says;
  };
  for (const Case& c : {Case{"[1]", "object"}, Case{"{\"tasks\": [{\"name\": \"1x\"}]}", "not a name"},
                        Case{"{\"tasks\": [{\"name\": \"T\", \"modules\": [{\"name\": \"M\", \"data\": [{\"kind\": "
                             "\"variable\", \"name\": \"v\", \"type\": \"nosuch\"}]}]}]}",
                             "no data type nosuch"},
                        Case{"{\"tasks\": [{\"name\": \"T\"}, {\"name\": \"T\"}]}", "a second symbol KELVO/T"},
                        Case{"{\"tasks\": [{\"name\": \"T\", \"modules\": [{\"name\": \"M\", \"data\": [{\"kind\": "
                             "\"variable\", \"name\": \"v\", \"type\": \"num\", \"dims\": [1, 2, 3, 4]}]}]}]}",
                             "at most three"},
                        Case{"{\"tasks\": [{\"name\": \"T\", \"modules\": [{\"name\": \"M\", \"file\": \"a;b\"}]}]}",
                             "cannot carry"},
                        Case{"{\"types\": [{\"kind\": \"record\", \"name\": \"loop\", \"components\": [{\"name\": "
                             "\"self\", \"type\": \"loop\"}]}]}",
                             "contains itself"},
                        Case{"{not json", "cell"}}) {
    try {
      // The second argument names the source, and the broken JSON case looks for that word in its
      // message.
      rob::vc::ReadCell(c.text, "cell");
      // Reached only if the text was accepted. An exception other than CellError is not caught and
      // fails the test too.
      ADD_FAILURE() << c.text;
    } catch (const rob::vc::CellError& e) {
      EXPECT_NE(std::string::npos, std::string(e.what()).find(c.says)) << e.what();
    }
  }
}

}  // namespace
}  // namespace rob::kelvo::testing
