// Well-formed symbols of every kind at the format levels and in the union forms
// that change them: each parses into exactly the fields its kind sends, every
// other byte of the block stays 0, and the strings are the texts of the reply.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <set>
#include <vector>

#include "SymbolTestSupport.h"

namespace rob::symbols::test {
namespace {

// Drives one table of symbol texts through both parsing routes: ParseSymbol, which fills the first
// form of the property block, and ParseSymbolKind followed by ParseSymbolProperties, which fills
// the second. Each case carries a mask of the forms it applies to, and a test skips a case that is
// not meant for its form. ExpectBlock builds the expected block from the case and compares it byte
// by byte with the parsed one. A last test counts the kinds, so that a row removed from the table
// is noticed if it was the only one of its kind.
enum Form { kFirst = 1, kSecond = 2 };

// The expected member record: built zeroed, the fields set by the case. Text
// fields name the text they must hold; the check compares the texts, then puts
// the parsed pointers in so that the bytes of the whole block can be compared.
struct Expected {
  // Holds the second form for both routes. The first form is compared over its own size only, so
  // the fields common to both must lie at the same offsets.
  RobSymbolProperties2 block;
  std::vector<std::pair<std::size_t, std::string>> texts;  // offset in the block, text
  // Clears padding as well, which a byte comparison would otherwise trip over.
  Expected() { std::memset(&block, 0, sizeof block); }
  template <class M>
  void Text(BSTR M::*member, std::string text) {
    // Serves only to measure the member's offset from its addresses; its contents are never read.
    // The offset is then used in the block, which holds as long as the kind's record starts where
    // the block starts.
    M probe;
    texts.emplace_back(reinterpret_cast<const char*>(&(probe.*member)) - reinterpret_cast<const char*>(&probe),
                       std::move(text));
  }
};

// One row: a text, how it is to be read and what must come out.
struct KindCase {
  // Also becomes the test name, so it has to stay unique after its punctuation has been replaced
  // by underscores.
  const char* what;
  std::string text;  // kind code and property section (output 12)
  // Format level handed to the parser. It decides which optional fields the text has, such as the
  // variable's flag from level 2 on.
  int level;
  int forms;  // the forms in which it is read so
  RobSymbolType type;
  // First number behind the kind code. It is stored beside the block, not in it, so fill does not
  // set it.
  LONG named;
  // Sets only what differs from zero; a field left out is thereby required to be 0. It runs on a
  // fresh Expected each time.
  std::function<void(Expected&)> fill;
};

// Built on the first call and shared from then on by the parameterised suite and the coverage
// test.
const std::vector<KindCase>& Cases() {
  static const std::vector<KindCase> cases = {
      {"atomic", "ATM;1;4;2;U1;D1;1;3;7;", 0, kFirst | kSecond, RobSymbolType_Atomic, 1,
       [](Expected& e) {
         // Fields in order: named 1, size 4, valtyp 2, the two texts, storage 1, arltyp 3, key 7.
         RobAtomic& a = e.block.Atomic;
         a.size = 4;
         a.valtyp = RobSymbolValueType_SemiVal;
         e.Text(&RobAtomic::typurl, "U1");
         e.Text(&RobAtomic::dattyp, "D1");
         a.storage = RobSymbolStorage_Installed;
         a.arltyp = RobSymbolBuiltinType_Bool;
         a.key = 7;
       }},
      {"record, ncom takes the low 16 bits", "REC;0;1;16;1;65539;2;4;-9;", 0, kFirst | kSecond,
       RobSymbolType_Record, 0,
       [](Expected& e) {
         // ncom is sent as 65539 = 65536 + 3, and only the 3 fits into its 16 bits.
         RobRecord& r = e.block.Record;
         r.local = 1;
         r.size = 16;
         r.valtyp = RobSymbolValueType_Val;
         r.ncom = 3;
         r.storage = RobSymbolStorage_Builtin;
         r.arltyp = RobSymbolBuiltinType_String;
         r.key = -9;
       }},
      {"alias", "ALI;1;1;0;U;D;0;2;5;", 0, kFirst | kSecond, RobSymbolType_Alias, 1,
       [](Expected& e) {
         // The 0 behind linked and the 0 behind the data type are read too, but need no line here
         // because the block starts zeroed.
         RobAlias& a = e.block.Alias;
         a.linked = 1;
         e.Text(&RobAlias::typurl, "U");
         e.Text(&RobAlias::dattyp, "D");
         a.arltyp = RobSymbolBuiltinType_Num;
         a.key = 5;
       }},
      {"record component, negative short", "RCP;1;1;U/T;num;-2;12;", 0, kFirst | kSecond,
       RobSymbolType_RecordComponent, 1,
       [](Expected& e) {
         RobRecordComponent& c = e.block.RecordComponent;
         c.linked = 1;
         e.Text(&RobRecordComponent::typurl, "U/T");
         e.Text(&RobRecordComponent::dattyp, "num");
         c.comnum = -2;
         c.offset = 12;
       }},
      {"constant, two dimensions after storage and heap", "CON;1;0;1;U;D;2;1;8;5;6;", 0, kFirst | kSecond,
       RobSymbolType_Constant, 1,
       [](Expected& e) {
         // The number of trailing dimensions follows ndim: with 2, the fields 5 and 6 are read
         // after storage 1 and heap 8.
         RobConstant& c = e.block.Constant;
         c.local = 1;
         e.Text(&RobConstant::typurl, "U");
         e.Text(&RobConstant::dattyp, "D");
         c.ndim = 2;
         c.storage = RobSymbolStorage_Installed;
         c.heap = 8;
         c.dim[0] = 5;
         c.dim[1] = 6;
       }},
      {"variable at level 0, empty texts", "VAR;0;1;0;;;0;0;1;0;", 0, kFirst | kSecond, RobSymbolType_Variable, 0,
       [](Expected& e) {
         // Two adjacent semicolons give an empty string, not a null one: ExpectBlock insists on a
         // pointer for each listed text.
         RobVariable2& v = e.block.Variable;
         v.linked = 1;
         e.Text(&RobVariable2::typurl, "");
         e.Text(&RobVariable2::dattyp, "");
         v.storage = RobSymbolStorage_Installed;
       }},
      {"variable at level 1 has no task-variable flag", "VAR;1;0;0;U;D;1;1;0;4;9;", 1, kFirst | kSecond,
       RobSymbolType_Variable, 1,
       [](Expected& e) {
         // ndim 1, ro 1, storage 0, heap 4, then one dimension, 9. The text ends there, so a
         // parser looking for the flag at this level would run out of input.
         RobVariable2& v = e.block.Variable;
         e.Text(&RobVariable2::typurl, "U");
         e.Text(&RobVariable2::dattyp, "D");
         v.ndim = 1;
         v.ro = 1;
         v.heap = 4;
         v.dim[0] = 9;
       }},
      {"variable at level 2, first form passes the flag over", "VAR;1;0;0;U;D;3;1;0;0;2;3;4;1;", 2, kFirst,
       RobSymbolType_Variable, 1,
       [](Expected& e) {
         // The last field, 1, stands behind the three dimensions. It must be consumed, though this
         // form stores it nowhere.
         RobVariable2& v = e.block.Variable;
         e.Text(&RobVariable2::typurl, "U");
         e.Text(&RobVariable2::dattyp, "D");
         v.ndim = 3;
         v.ro = 1;
         v.dim[0] = 2;
         v.dim[1] = 3;
         v.dim[2] = 4;
       }},
      {"variable at level 2, second form stores the flag", "VAR;1;0;0;U;D;3;1;0;0;2;3;4;1;", 2, kSecond,
       RobSymbolType_Variable, 1,
       [](Expected& e) {
         // Same text as the case before; the only difference is that the last field now ends up in
         // taskvar.
         RobVariable2& v = e.block.Variable;
         e.Text(&RobVariable2::typurl, "U");
         e.Text(&RobVariable2::dattyp, "D");
         v.ndim = 3;
         v.ro = 1;
         v.dim[0] = 2;
         v.dim[1] = 3;
         v.dim[2] = 4;
         v.taskvar = 1;
       }},
      {"persistent at level 1", "PER;1;0;0;5;U1;D1;2;0;0;0;3;4;", 1, kFirst | kSecond, RobSymbolType_Persistent, 1,
       [](Expected& e) {
         // The 5 stands between the leading flags and the type URL. At level 0, in the next case,
         // the type URL follows directly.
         RobPersistent& p = e.block.Persistent;
         p.taskpers = 5;
         e.Text(&RobPersistent::typurl, "U1");
         e.Text(&RobPersistent::dattyp, "D1");
         p.ndim = 2;
         p.dim[0] = 3;
         p.dim[1] = 4;
       }},
      {"persistent at level 0 has no task-persistent flag", "PER;1;0;0;U1;D1;2;0;0;0;3;4;", 0, kFirst | kSecond,
       RobSymbolType_Persistent, 1,
       [](Expected& e) {
         RobPersistent& p = e.block.Persistent;
         e.Text(&RobPersistent::typurl, "U1");
         e.Text(&RobPersistent::dattyp, "D1");
         p.ndim = 2;
         p.dim[0] = 3;
         p.dim[1] = 4;
       }},
      {"parameter, no dimensions after ndim", "PAR;1;1;U;D;1;4;2;3;-1;6;", 0, kFirst | kSecond,
       RobSymbolType_Parameter, 1,
       [](Expected& e) {
         // ndim is 2, yet the next fields are parnum 3, altnum -1 and heap 6. Reading dimensions
         // here, as for a variable, would swallow the first two.
         RobParameter& p = e.block.Parameter;
         p.linked = 1;
         e.Text(&RobParameter::typurl, "U");
         e.Text(&RobParameter::dattyp, "D");
         p.required = 1;
         p.mode = RobSymbolTransferMode_Pers;
         p.ndim = 2;
         p.parnum = 3;
         p.altnum = -1;
         p.heap = 6;
       }},
      {"label: a block, only named", "LAB;1;", 0, kFirst | kSecond, RobSymbolType_Label, 1, [](Expected&) {}},
      {"for", "FOR;0;", 0, kFirst | kSecond, RobSymbolType_For, 0, [](Expected&) {}},
      {"function", "FUN;1;0;1;U;D;2;7;1;", 0, kFirst | kSecond, RobSymbolType_Function, 1,
       [](Expected& e) {
         // The key comes before the storage here (7, then 1), the reverse of the atomic and the
         // record.
         RobFunction& f = e.block.Function;
         f.local = 1;
         e.Text(&RobFunction::typurl, "U");
         e.Text(&RobFunction::dattyp, "D");
         f.npar = 2;
         f.key = 7;
         f.storage = RobSymbolStorage_Installed;
       }},
      {"procedure", "PRC;1;1;3;8;2;", 0, kFirst | kSecond, RobSymbolType_Procedure, 1,
       [](Expected& e) {
         RobProcedure& p = e.block.Procedure;
         p.local = 1;
         p.npar = 3;
         p.key = 8;
         p.storage = RobSymbolStorage_Builtin;
       }},
      {"trap", "TRP;0;1;9;1;", 0, kFirst | kSecond, RobSymbolType_Trap, 0,
       [](Expected& e) {
         RobTrap& t = e.block.Trap;
         t.local = 1;
         t.key = 9;
         t.storage = RobSymbolStorage_Installed;
       }},
      {"module at level 0 with its extra field", "MOD;1;1;0;1;0;1;0;F 1.mod;123;1;x;4294967295;", 0,
       kFirst | kSecond, RobSymbolType_Module, 1,
       [](Expected& e) {
         // The six flags alternate 1;0;1;0;1;0 here and 0;1;0;1;0;1 in the next case, so the two
         // together set each flag once. The "x" is the extra field: it is passed over, and the
         // count behind it uses the full unsigned range.
         RobModule& m = e.block.Module;
         m.sysmod = 1;
         m.noview = 1;
         m.viewonly = 1;
         e.Text(&RobModule::filnam, "F 1.mod");
         m.m_time = 123;
         m.changed = 1;
         m.change_count = 4294967295u;
       }},
      {"module at level 1", "MOD;1;0;1;0;1;0;1;F.mod;-5;0;8;", 1, kFirst | kSecond, RobSymbolType_Module, 1,
       [](Expected& e) {
         RobModule& m = e.block.Module;
         m.encode = 1;
         m.nostepin = 1;
         m.readonly = 1;
         e.Text(&RobModule::filnam, "F.mod");
         m.m_time = -5;
         m.change_count = 8;
       }},
      {"task at level 1", "TSK;0;7;", 1, kFirst | kSecond, RobSymbolType_Task, 0,
       [](Expected& e) { e.block.Task.change_count = 7; }},
      {"task at level 0 with three fields before the count", "TSK;0;a;;c c;7;", 0, kFirst | kSecond,
       RobSymbolType_Task, 0, [](Expected& e) { e.block.Task.change_count = 7; }},
      {"the highest level", "VAR;1;0;0;U;D;0;1;0;0;1;", 2147483647, kSecond, RobSymbolType_Variable, 1,
       [](Expected& e) {
         // A level beyond 2 is read like level 2, so the text still ends with the task-variable
         // flag.
         RobVariable2& v = e.block.Variable;
         e.Text(&RobVariable2::typurl, "U");
         e.Text(&RobVariable2::dattyp, "D");
         v.ro = 1;
         v.taskvar = 1;
       }},
      {"the lowest level is level 0", "MOD;1;0;1;0;1;0;1;F.mod;-5;0;x;8;", -2147483647 - 1, kFirst | kSecond,
       RobSymbolType_Module, 1,
       [](Expected& e) {
         // The "x" between changed and the count shows that the level 0 format was used. The level
         // is written as a subtraction because 2147483648 does not fit an int.
         RobModule& m = e.block.Module;
         m.encode = 1;
         m.nostepin = 1;
         m.readonly = 1;
         e.Text(&RobModule::filnam, "F.mod");
         m.m_time = -5;
         m.change_count = 8;
       }},
      {"a negative level is level 0", "TSK;0;a;b;c;7;", -3, kFirst | kSecond, RobSymbolType_Task, 0,
       [](Expected& e) { e.block.Task.change_count = 7; }},
      {"blanks before numbers, kept in texts", "ATM; 1;\t12; 0; U ; D;  2;\n3;+4;", 0, kFirst | kSecond,
       RobSymbolType_Atomic, 1,
       [](Expected& e) {
         // A blank, tab, newline or plus sign before a number is accepted, so "\t12" gives 12 and
         // "+4" gives 4. Texts keep their blanks, as in " U ".
         RobAtomic& a = e.block.Atomic;
         a.size = 12;
         e.Text(&RobAtomic::typurl, " U ");
         e.Text(&RobAtomic::dattyp, " D");
         a.storage = RobSymbolStorage_Builtin;
         a.arltyp = RobSymbolBuiltinType_Bool;
         a.key = 4;
       }},
      {"extremes of the 32-bit fields", "REC;-2147483648;2147483647;-2147483648;-32768;-32768;0;0;2147483647;", 0,
       kFirst | kSecond, RobSymbolType_Record, -2147483647 - 1,
       [](Expected& e) {
         // Values are stored without a check against the enumerators: valtyp takes -32768. Both
         // ends of the 32-bit range and the lower end of the 16-bit one must come through
         // unchanged.
         RobRecord& r = e.block.Record;
         r.local = 2147483647;
         r.size = -2147483647 - 1;
         r.valtyp = static_cast<RobSymbolValueType>(-32768);
         r.ncom = -32768;
         r.key = 2147483647;
       }},
  };
  return cases;
}

// The block parsed in one form against the expected record.
void ExpectBlock(const void* parsed, std::size_t size, const KindCase& c) {
  Expected e;
  c.fill(e);
  auto* bytes = reinterpret_cast<unsigned char*>(&e.block);
  for (const auto& [offset, text] : e.texts) {
    // The pointer is copied out bytewise because the block is known here only as untyped memory
    // with an offset.
    BSTR s;
    std::memcpy(&s, static_cast<const unsigned char*>(parsed) + offset, sizeof s);
    // Stops here on a missing string, before its characters are read.
    ASSERT_NE(nullptr, s) << "text at " << offset;
    EXPECT_EQ(text, Ascii(s)) << "text at " << offset;
    std::memcpy(bytes + offset, &s, sizeof s);
  }
  // Every other byte as expected: nothing more written, refcount 0.
  EXPECT_EQ(0, std::memcmp(bytes, parsed, size));
}

// Each table row runs through two tests, one for each form.
class SymbolParseKinds : public CountedTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(SymbolParseKinds, FirstFormThroughParseSymbol) {
  const KindCase& c = GetParam();
  if (!(c.forms & kFirst)) GTEST_SKIP() << "read so only in the second form";
  // Text behind the last field shows that the parser stops by the field count of the kind and not
  // at the end of the input.
  const std::wstring text = Wide(c.text) + L"rest";
  // Output 12 is 4 + 8, kind code and properties. The text therefore has no name or URL, and both
  // pointers must be null.
  Parsed p = ParseText(utils, text, 12, c.level);
  ASSERT_EQ(S_OK, p.hr);
  EXPECT_EQ(text.size() - 4, p.consumed);  // behind the last ";", the rest left alone
  EXPECT_EQ(nullptr, p.symbol.name);
  EXPECT_EQ(nullptr, p.symbol.symbolURL);
  EXPECT_EQ(c.type, p.symbol.props.Type);
  EXPECT_EQ(c.named, p.symbol.props.named);
  ASSERT_NE(nullptr, p.symbol.props.pProps);
  ExpectBlock(p.symbol.props.pProps, sizeof(RobSymbolProperties), c);
  // The block owns exactly its kind's strings.
  Expected e;
  // Filled again just to count the texts: 2 for the atomic, 1 for a module, 0 for a label. A
  // string allocated but not listed in the case fails here.
  c.fill(e);
  EXPECT_EQ(e.texts.size(), CountingMemory::strings.size());
  EXPECT_EQ(1u, CountingMemory::blocks.size());
  utils.ReleaseSymbol(&p.symbol);
  EXPECT_EQ(0u, CountingMemory::Live());
  EXPECT_EQ(nullptr, p.symbol.props.pProps);
  EXPECT_EQ(c.type, p.symbol.props.Type);  // the release rule leaves Type and named
  EXPECT_EQ(c.named, p.symbol.props.named);
}

TEST_P(SymbolParseKinds, SecondFormThroughTheTwoSteps) {
  const KindCase& c = GetParam();
  if (!(c.forms & kSecond)) GTEST_SKIP() << "read so only in the first form";
  const std::wstring text = Wide(c.text);
  const wchar_t* cursor = text.data();
  const wchar_t* end = text.data() + text.size();
  RobSymbolPropertiesEx2 props;
  // With garbage in the structure, the two steps have to set Type, named and pProps themselves.
  std::memset(&props, 0xA5, sizeof props);
  // Has to run first: the next call takes the kind from props.Type and goes on from the cursor
  // left here.
  ASSERT_EQ(S_OK, utils.ParseSymbolKind(12, &cursor, end, &props.Type));
  EXPECT_EQ(c.type, props.Type);
  // Three letters and the semicolon.
  EXPECT_EQ(4, cursor - text.data());
  ASSERT_EQ(S_OK, utils.ParseSymbolProperties(12, c.level, &cursor, end, &props));
  // Also proves that the trailing task-variable flag was consumed where the level has one.
  EXPECT_EQ(end, cursor);
  EXPECT_EQ(c.named, props.named);
  ASSERT_NE(nullptr, props.pProps);
  // Compares the whole second form, including the part that the first form lacks.
  ExpectBlock(props.pProps, sizeof(RobSymbolProperties2), c);
  utils.ReleaseProperties(&props);
  EXPECT_EQ(nullptr, props.pProps);
}

INSTANTIATE_TEST_SUITE_P(EveryKind, SymbolParseKinds, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<KindCase>& info) {
                           std::string name;
                           for (const char* p = info.param.what; *p; ++p) {
                             // Test names may hold only letters, digits and underscores: "record
                             // component, negative short" becomes
                             // "record_component__negative_short".
                             name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           }
                           return name;
                         });

TEST_F(CountedTest, EveryKindCodeIsCovered) {
  std::set<int> covered;
  // The set drops repeats, so the several variable, module and task rows count once each.
  for (const KindCase& c : Cases()) covered.insert(c.type);
  // A newly supported kind needs a row in the table and a higher number here.
  EXPECT_EQ(15u, covered.size());
}

}  // namespace
}  // namespace rob::symbols::test
