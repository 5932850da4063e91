// Who owns what in a symbol record: the release rule frees exactly the strings a
// block of its kind owns, and the deep copy makes its own of each, or nothing.
#include <gtest/gtest.h>

#include "SymbolTestSupport.h"
#include "symbols/SymbolRecordOwners.h"

namespace rob::symbols::test {
namespace {

// Checks ownership by counting: records are parsed with an allocator that tracks its live strings
// and blocks, then released or copied, and the counts are compared with what the record's kind
// should own. The counters are static and shared, so each test has to free what it makes.
// SymbolCopy builds on the same helpers and adds copies, including ones whose allocations fail at
// a chosen step. One test uses the platform's memory instead, because the smart owners release
// with that.
class SymbolOwnership : public CountedTest {
 protected:
  // The output bits name the sections in the text: 1 the name, 2 the URL, 4 the kind code, 8 the
  // properties; 15 is all four. The caller owns the returned record and has to release it.
  RobSymbol Parse(const std::string& text, int output = 15, int level = 0) {
    Parsed p = ParseText(utils, Wide(text), output, level);
    EXPECT_EQ(S_OK, p.hr) << text;
    return p.symbol;
  }
  // The string is registered with the counting allocator and must go back through its freeString.
  BSTR NewString(const std::string& text) {
    const std::wstring w = Wide(text);
    return CountingMemory::Get().allocString(w.data(), static_cast<UINT>(w.size()));
  }
};

TEST_F(SymbolOwnership, ReleaseFreesTheStringsOfTheKindAndTheBlock) {
  struct Case {
    const char* text;
    // Strings beyond the name and the URL: two for a type URL and data type, one for a module's
    // file name. The task's texts a, b and c are read but not kept, so it counts 0.
    std::size_t ownedByBlock;
  };
  const Case cases[] = {
      {"n;U;ATM;1;4;2;U1;D1;1;3;7;", 2}, {"n;U;REC;0;1;16;1;3;2;4;9;", 0},
      {"n;U;MOD;1;1;0;1;0;1;0;F.mod;123;1;x;7;", 1}, {"n;U;LAB;1;", 0},
      {"n;U;PAR;1;1;U;D;1;4;2;3;1;6;", 2}, {"n;U;TSK;0;a;b;c;7;", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    RobSymbol s = Parse(c.text);
    // For the atomic this is 2 + 2 = 4 strings, next to the single block checked below.
    EXPECT_EQ(2 + c.ownedByBlock, CountingMemory::strings.size());
    EXPECT_EQ(1u, CountingMemory::blocks.size());
    // Taken before the release, to show afterwards that Type is still the same.
    const RobSymbolType type = s.props.Type;
    utils.ReleaseSymbol(&s);
    EXPECT_EQ(0u, CountingMemory::Live());
    EXPECT_EQ(nullptr, s.name);
    EXPECT_EQ(nullptr, s.symbolURL);
    EXPECT_EQ(nullptr, s.props.pProps);
    EXPECT_EQ(type, s.props.Type);
    // Release leaves named as parsed. The record and task texts have 0 as their first property
    // field, giving 1 - 1 = 0; the others have 1.
    EXPECT_EQ(1 - (type == RobSymbolType_Record || type == RobSymbolType_Task ? 1 : 0), s.props.named);
    utils.ReleaseSymbol(&s);  // twice is harmless: nothing left to free
  }
}

TEST_F(SymbolOwnership, BlockOfNoKnownKindOwnsNoStrings) {
  for (int type : {0, 3, 65536}) {
    SCOPED_TRACE(type);
    RobSymbolPropertiesEx props{static_cast<RobSymbolType>(type), 0, nullptr};
    // Must come from the counting allocator, since ReleaseProperties frees it there.
    props.pProps = static_cast<RobSymbolProperties*>(CountingMemory::Get().allocBlock(sizeof(RobSymbolProperties)));
    std::memset(props.pProps, 0, sizeof(RobSymbolProperties));
    BSTR kept = NewString("not owned");
    // A release that took the block for an atomic would free this string; with an unknown Type it
    // has to leave the field alone.
    props.pProps->Atomic.typurl = kept;
    utils.ReleaseProperties(&props);
    EXPECT_EQ(nullptr, props.pProps);
    EXPECT_TRUE(CountingMemory::blocks.empty());
    EXPECT_EQ(1u, CountingMemory::strings.count(kept));  // not freed through the block
    // Nothing else frees the string, so the test does it to leave the shared counters at zero.
    CountingMemory::Get().freeString(kept);
  }
}

TEST_F(SymbolOwnership, SecondFormReleasesItsBlock) {
  const std::wstring text = L"1;0;0;U;D;0;1;0;0;1;";
  const wchar_t* cursor = text.data();
  // The text begins behind the kind code, so Type has to be set beforehand: it tells the parser
  // which fields to expect.
  RobSymbolPropertiesEx2 props{RobSymbolType_Variable, 0, nullptr};
  ASSERT_EQ(S_OK, utils.ParseSymbolProperties(12, 2, &cursor, text.data() + text.size(), &props));
  EXPECT_EQ(1, props.pProps->Variable.taskvar);
  // The type URL "U" and the data type "D"; this text has no name or URL section.
  EXPECT_EQ(2u, CountingMemory::strings.size());
  utils.ReleaseProperties(&props);
  EXPECT_EQ(0u, CountingMemory::Live());
  EXPECT_EQ(RobSymbolType_Variable, props.Type);
}

TEST_F(SymbolOwnership, OwnersReleaseOnTheirWayOut) {
  // The owners use the platform's memory; a record parsed with it goes with them
  // (the leak check of the sanitizer lanes sees it).
  CRobSymbolUtils platform;
  const std::wstring text = L"n;U;ATM;1;4;2;U1;D1;1;3;7;";
  {
    // The closing brace is the point of this scope: the destructor has to release the name, the
    // URL, the block and its two strings.
    CSmartStruct<RobSymbol> owner;
    EXPECT_TRUE(IsZero(owner.get(), sizeof(RobSymbol)));
    const wchar_t* cursor = text.data();
    ASSERT_EQ(S_OK, platform.ParseSymbol(15, 0, &cursor, text.data() + text.size(), owner.get()));
  }
  {
    CSmartStruct<RobSymbolPropertiesEx2> owner;
    // Skips "n;U;" so that the cursor stands on "ATM;". The two steps then read one section each,
    // with output 4 and output 8.
    const wchar_t* cursor = text.data() + 4;
    ASSERT_EQ(S_OK, platform.ParseSymbolKind(4, &cursor, text.data() + text.size(), &owner->Type));
    ASSERT_EQ(S_OK, platform.ParseSymbolProperties(8, 0, &cursor, text.data() + text.size(), owner.get()));
    // Releases early; the destructor that follows must cope with a block pointer that is already
    // null.
    owner.Clear();
    EXPECT_EQ(nullptr, owner->pProps);
  }
}

// Adds a comparison of the outer record only. What the block holds differs by kind, so the tests
// check that themselves.
class SymbolCopy : public SymbolOwnership {
 protected:
  // The copy and its source are equal but share nothing.
  void ExpectIndependentCopy(const RobSymbol& src, const RobSymbol& copy) {
    EXPECT_EQ(src.props.Type, copy.props.Type);
    EXPECT_EQ(src.props.named, copy.props.named);
    EXPECT_EQ(Ascii(src.name), Ascii(copy.name));
    EXPECT_EQ(Ascii(src.symbolURL), Ascii(copy.symbolURL));
    // Guarded because two null strings are equal pointers and would fail the comparison.
    if (src.name) {
      EXPECT_NE(src.name, copy.name);
    }
    if (src.symbolURL) {
      EXPECT_NE(src.symbolURL, copy.symbolURL);
    }
    if (!src.props.pProps) {
      EXPECT_EQ(nullptr, copy.props.pProps);
      return;
    }
    ASSERT_NE(nullptr, copy.props.pProps);
    EXPECT_NE(src.props.pProps, copy.props.pProps);
  }
};

TEST_F(SymbolCopy, DeepCopiesOfEveryShapeOfRecord) {
  struct Case {
    const char* text;
    int output;
  };
  // The last two rows stop after the kind code and after the name, so they cover records without a
  // property block.
  const Case cases[] = {
      {"n;U;ATM;1;4;2;U1;D1;1;3;7;", 15}, {"n;U;MOD;1;1;0;1;0;1;0;F.mod;123;1;x;7;", 15}, {"n;U;LAB;1;", 15},
      {"n;U;PRC;1;1;3;8;2;", 15},          {"n;U;VAR;", 7}, {"n;", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    RobSymbol src = Parse(c.text, c.output);
    const std::size_t before = CountingMemory::Live();
    RobSymbol copy;
    // Filled with garbage so that a field the copy fails to set shows up, and so that the copy
    // cannot rely on a zeroed target.
    std::memset(&copy, 0xA5, sizeof copy);
    ASSERT_EQ(S_OK, utils.CopySymbol(&copy, src));
    // The atomic has 5 live pieces (name, URL, block and two strings), so 10 must be live after
    // the copy.
    EXPECT_EQ(2 * before, CountingMemory::Live());  // a new one of everything
    ExpectIndependentCopy(src, copy);
    if (src.props.pProps) {
      // Byte for byte but for the owned strings, which hold the same texts.
      if (src.props.Type == RobSymbolType_Atomic) {
        EXPECT_EQ("U1", Ascii(copy.props.pProps->Atomic.typurl));
        EXPECT_NE(src.props.pProps->Atomic.typurl, copy.props.pProps->Atomic.typurl);
        EXPECT_EQ("D1", Ascii(copy.props.pProps->Atomic.dattyp));
        EXPECT_EQ(7, copy.props.pProps->Atomic.key);
      } else if (src.props.Type == RobSymbolType_Module) {
        EXPECT_EQ("F.mod", Ascii(copy.props.pProps->Module.filnam));
        EXPECT_NE(src.props.pProps->Module.filnam, copy.props.pProps->Module.filnam);
        EXPECT_EQ(7u, copy.props.pProps->Module.change_count);
      } else {
        // Label and procedure blocks own no strings, so here the bytes must match completely.
        EXPECT_EQ(0, std::memcmp(src.props.pProps, copy.props.pProps, sizeof(RobSymbolProperties)));
      }
    }
    // Each goes by itself.
    utils.ReleaseSymbol(&src);
    // Releasing the source must free exactly its own half and leave the copy's pieces live.
    EXPECT_EQ(before, CountingMemory::Live());
    utils.ReleaseSymbol(&copy);
  }
}

TEST_F(SymbolCopy, KeepsLengthEmbeddedTerminatorsAndNullStrings) {
  RobSymbol src{};
  const OLECHAR text[] = {'A', 0, 'B'};
  // The length is passed explicitly; a copy that stopped at the terminator would keep only "A".
  src.name = CountingMemory::Get().allocString(text, 3);
  src.props.Type = RobSymbolType_Module;
  src.props.named = 1;
  src.props.pProps = static_cast<RobSymbolProperties*>(CountingMemory::Get().allocBlock(sizeof(RobSymbolProperties)));
  std::memset(src.props.pProps, 0, sizeof(RobSymbolProperties));  // filnam null
  RobSymbol copy{};
  ASSERT_EQ(S_OK, utils.CopySymbol(&copy, src));
  // Asserted first, so that the comparison of three characters below cannot read past a shorter
  // string.
  ASSERT_EQ(3u, SysStringLen(copy.name));
  EXPECT_EQ(0, std::memcmp(text, copy.name, sizeof text));
  EXPECT_EQ(nullptr, copy.symbolURL);
  EXPECT_EQ(nullptr, copy.props.pProps->Module.filnam);
  utils.ReleaseSymbol(&src);
  utils.ReleaseSymbol(&copy);
}

TEST_F(SymbolCopy, BlockOfNoKnownKindIsCopiedByteForByte) {
  RobSymbol src{};
  src.props.Type = static_cast<RobSymbolType>(3);
  src.props.pProps = static_cast<RobSymbolProperties*>(CountingMemory::Get().allocBlock(sizeof(RobSymbolProperties)));
  // The pattern also fills the places where other kinds keep string pointers. Copying or releasing
  // those as strings would follow a meaningless address.
  std::memset(src.props.pProps, 0x5A, sizeof(RobSymbolProperties));
  RobSymbol copy{};
  ASSERT_EQ(S_OK, utils.CopySymbol(&copy, src));
  EXPECT_NE(src.props.pProps, copy.props.pProps);
  EXPECT_EQ(0, std::memcmp(src.props.pProps, copy.props.pProps, sizeof(RobSymbolProperties)));
  utils.ReleaseSymbol(&src);
  utils.ReleaseSymbol(&copy);
}

TEST_F(SymbolCopy, FailedCopyLeavesNothingSharedAndNothingMade) {
  RobSymbol src = Parse("n;U;VAR;1;0;0;U;D;0;1;0;0;");
  const std::size_t before = CountingMemory::Live();
  ASSERT_EQ(5u, before);  // name, URL, block, typurl, dattyp
  // Each of the five allocations of a copy fails once. With failAt 3, three succeed first and have
  // to be freed again.
  for (int failAt = 0; failAt < 5; ++failAt) {
    SCOPED_TRACE(failAt);
    // Sets which allocation fails, counted from 0. The source stays in the live count, which is
    // why that is compared with before and not with zero.
    CountingMemory::Reset(failAt);
    RobSymbol copy;
    std::memset(&copy, 0xA5, sizeof copy);
    EXPECT_EQ(E_OUTOFMEMORY, utils.CopySymbol(&copy, src));
    EXPECT_EQ(before, CountingMemory::Live());
    EXPECT_EQ(nullptr, copy.name);
    EXPECT_EQ(nullptr, copy.symbolURL);
    EXPECT_EQ(nullptr, copy.props.pProps);
    // Type and named are plain values and are copied even on failure; only the pointers must be
    // null.
    EXPECT_EQ(RobSymbolType_Variable, copy.props.Type);
    EXPECT_EQ(1, copy.props.named);
  }
  // Ends the forced failures before the source is released.
  CountingMemory::Reset();
  utils.ReleaseSymbol(&src);
}

}  // namespace
}  // namespace rob::symbols::test
