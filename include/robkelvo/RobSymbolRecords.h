#pragma once
// Records of symbol search and symbol information, fields in the order of the type
// library with natural alignment. LONG and int fields are 32-bit signed, SHORT
// 16-bit signed, UINT and ULONG 32-bit unsigned.
//
// Ownership: a RobSymbol owns symbolURL, name and its property block. The block
// (pProps) is one task-allocator allocation of the size of the whole union, freed
// with CoTaskMemFree, and owns the BSTR members of the member selected by Type:
// typurl and dattyp for Atomic, Alias, RecordComponent, Constant, Variable,
// Persistent, Parameter and Function; filnam for Module; nothing for the others.
#include <cstddef>

#include "rob/platform.h"
#include "robkelvo/RobEnums.h"
#include "robkelvo/RobRecords.h"

// Search options, passed by value.
struct RobSymbolSearchProperties {
  RobSymbolSearchMethod searchMethod;
  RobPos pos;
  BSTR blockURL;
  int stackFrame;
  char recursive;  // every char flag counts as set when nonzero
  char onlyUsed;
  char aliasEqualToBase;
  char equalInReferenceContext;
  char readonly;
  char readWrite;
  char loopVariable;
  char builtin;
  char installed;
  char localVisibility;
  char globalVisibility;
  RobSymbolSearchOutput output;
};

struct RobAtomic {
  LONG size;
  RobSymbolValueType valtyp;
  BSTR typurl;
  BSTR dattyp;
  RobSymbolStorage storage;
  RobSymbolBuiltinType arltyp;
  LONG key;
  UINT refcount;
};

struct RobRecord {
  LONG local;
  LONG size;
  RobSymbolValueType valtyp;
  SHORT ncom;
  RobSymbolStorage storage;
  RobSymbolBuiltinType arltyp;
  LONG key;
  UINT refcount;
};

struct RobAlias {
  LONG linked;
  LONG local;
  BSTR typurl;
  BSTR dattyp;
  RobSymbolStorage storage;
  RobSymbolBuiltinType arltyp;
  LONG key;
  UINT refcount;
};

struct RobRecordComponent {
  LONG linked;
  BSTR typurl;
  BSTR dattyp;
  SHORT comnum;
  LONG offset;
  UINT refcount;
};

struct RobConstant {
  LONG linked;
  LONG local;
  BSTR typurl;
  BSTR dattyp;
  SHORT ndim;
  LONG dim[3];
  RobSymbolStorage storage;
  LONG heap;
  UINT refcount;
};

struct RobVariable {
  LONG linked;
  LONG local;
  BSTR typurl;
  BSTR dattyp;
  SHORT ndim;
  LONG dim[3];
  LONG ro;
  RobSymbolStorage storage;
  LONG heap;
  UINT refcount;
};

// RobVariable with the task-variable flag of newer replies.
struct RobVariable2 {
  LONG linked;
  LONG local;
  BSTR typurl;
  BSTR dattyp;
  SHORT ndim;
  LONG dim[3];
  LONG ro;
  RobSymbolStorage storage;
  LONG heap;
  UINT refcount;
  LONG taskvar;
};

struct RobPersistent {
  LONG linked;
  LONG local;
  LONG taskpers;
  BSTR typurl;
  BSTR dattyp;
  SHORT ndim;
  LONG dim[3];
  LONG ro;
  RobSymbolStorage storage;
  LONG heap;
  UINT refcount;
};

struct RobParameter {
  LONG linked;
  BSTR typurl;
  BSTR dattyp;
  LONG required;
  RobSymbolTransferMode mode;
  SHORT ndim;
  SHORT parnum;
  SHORT altnum;
  LONG heap;
  UINT refcount;
};

struct RobLabel {
  int dummy;
};

struct RobFor {
  int dummy;
};

struct RobFunction {
  LONG linked;
  LONG local;
  BSTR typurl;
  BSTR dattyp;
  SHORT npar;
  LONG key;
  RobSymbolStorage storage;
  UINT refcount;
};

struct RobProcedure {
  LONG local;
  SHORT npar;
  LONG key;
  RobSymbolStorage storage;
  UINT refcount;
};

struct RobTrap {
  LONG local;
  LONG key;
  RobSymbolStorage storage;
  UINT refcount;
};

struct RobModule {
  LONG sysmod;
  LONG encode;
  LONG noview;
  LONG nostepin;
  LONG viewonly;
  LONG readonly;
  BSTR filnam;
  LONG m_time;
  LONG changed;
  ULONG change_count;
};

struct RobTask {
  ULONG change_count;
};

// The properties of one symbol; Type of the enclosing record says which member is valid.
union RobSymbolProperties {
  RobAtomic Atomic;
  RobRecord Record;
  RobAlias Alias;
  RobRecordComponent RecordComponent;
  RobConstant Constant;
  RobVariable Variable;
  RobPersistent Persistent;
  RobParameter Parameter;
  RobLabel Label;
  RobFor For;
  RobFunction Function;
  RobProcedure Procedure;
  RobTrap Trap;
  RobModule Module;
  RobTask Task;
};

// The same union with RobVariable2 as its Variable member.
union RobSymbolProperties2 {
  RobAtomic Atomic;
  RobRecord Record;
  RobAlias Alias;
  RobRecordComponent RecordComponent;
  RobConstant Constant;
  RobVariable2 Variable;
  RobPersistent Persistent;
  RobParameter Parameter;
  RobLabel Label;
  RobFor For;
  RobFunction Function;
  RobProcedure Procedure;
  RobTrap Trap;
  RobModule Module;
  RobTask Task;
};

struct RobSymbolPropertiesEx {
  RobSymbolType Type;
  LONG named;
  RobSymbolProperties* pProps;
};

struct RobSymbolPropertiesEx2 {
  RobSymbolType Type;
  LONG named;
  RobSymbolProperties2* pProps;
};

struct RobSymbol {
  BSTR symbolURL;
  BSTR name;
  RobSymbolPropertiesEx props;
};

#if defined(_WIN32) && !defined(_WIN64)
static_assert(sizeof(RobSymbolSearchProperties) == 36 && offsetof(RobSymbolSearchProperties, pos) == 4 &&
              offsetof(RobSymbolSearchProperties, blockURL) == 12 &&
              offsetof(RobSymbolSearchProperties, stackFrame) == 16 &&
              offsetof(RobSymbolSearchProperties, recursive) == 20 &&
              offsetof(RobSymbolSearchProperties, globalVisibility) == 30 &&
              offsetof(RobSymbolSearchProperties, output) == 32);
static_assert(sizeof(RobAtomic) == 32 && offsetof(RobAtomic, typurl) == 8 && offsetof(RobAtomic, refcount) == 28);
static_assert(sizeof(RobRecord) == 32 && offsetof(RobRecord, ncom) == 12 && offsetof(RobRecord, storage) == 16);
static_assert(sizeof(RobAlias) == 32 && offsetof(RobAlias, typurl) == 8 && offsetof(RobAlias, refcount) == 28);
static_assert(sizeof(RobRecordComponent) == 24 && offsetof(RobRecordComponent, comnum) == 12 &&
              offsetof(RobRecordComponent, offset) == 16);
static_assert(sizeof(RobConstant) == 44 && offsetof(RobConstant, ndim) == 16 && offsetof(RobConstant, dim) == 20 &&
              offsetof(RobConstant, storage) == 32 && offsetof(RobConstant, refcount) == 40);
static_assert(sizeof(RobVariable) == 48 && offsetof(RobVariable, dim) == 20 && offsetof(RobVariable, ro) == 32 &&
              offsetof(RobVariable, refcount) == 44);
static_assert(sizeof(RobVariable2) == 52 && offsetof(RobVariable2, taskvar) == 48);
static_assert(sizeof(RobPersistent) == 52 && offsetof(RobPersistent, typurl) == 12 &&
              offsetof(RobPersistent, ndim) == 20 && offsetof(RobPersistent, dim) == 24 &&
              offsetof(RobPersistent, refcount) == 48);
static_assert(sizeof(RobParameter) == 36 && offsetof(RobParameter, ndim) == 20 &&
              offsetof(RobParameter, parnum) == 22 && offsetof(RobParameter, altnum) == 24 &&
              offsetof(RobParameter, heap) == 28 && offsetof(RobParameter, refcount) == 32);
static_assert(sizeof(RobLabel) == 4 && sizeof(RobFor) == 4 && sizeof(RobTask) == 4);
static_assert(sizeof(RobFunction) == 32 && offsetof(RobFunction, npar) == 16 && offsetof(RobFunction, key) == 20);
static_assert(sizeof(RobProcedure) == 20 && offsetof(RobProcedure, npar) == 4 && offsetof(RobProcedure, key) == 8);
static_assert(sizeof(RobTrap) == 16);
static_assert(sizeof(RobModule) == 40 && offsetof(RobModule, filnam) == 24 && offsetof(RobModule, change_count) == 36);
static_assert(sizeof(RobSymbolProperties) == 52 && sizeof(RobSymbolProperties2) == 52);
static_assert(sizeof(RobSymbolPropertiesEx) == 12 && offsetof(RobSymbolPropertiesEx, pProps) == 8);
static_assert(sizeof(RobSymbolPropertiesEx2) == 12 && offsetof(RobSymbolPropertiesEx2, pProps) == 8);
static_assert(sizeof(RobSymbol) == 20 && offsetof(RobSymbol, name) == 4 && offsetof(RobSymbol, props) == 8);
#endif
