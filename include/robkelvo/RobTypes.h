#pragma once
// Records and enumerations that the component, the controller channel and the
// client's sinks all see: the call parameters of a request, the reply record, the
// event record, the subscription description and the paging record. Their layout
// is fixed (the 32-bit Windows lane is the reference); the type library describes
// the same records, and the channel is built against exactly these definitions.
#include <cstddef>

#include "rob/platform.h"

// How a request is carried out. Only Sync makes it synchronous; every other value
// (also ones outside the enumeration) makes it asynchronous.
enum RobCallType : int {
  Async = 0,
  Sync = 1,
};

// What an event record of a subscription carries in its data.
enum RobContainData : int {
  data = 0,
  NoData = 1,
  BinaryData = 2,
};

// The kinds of controller events a client can subscribe to. RobEventParams keeps
// the value as a plain ULONG so that unknown values reach the range check intact.
enum RobKelvoSubscriptions : int {
  ExecutionEvents = 0,
  HoldToRunEvents = 1,
  TaskPanelEvents = 2,
  CtrlExecStateEvents = 3,
  KelvoExecStateChange = 4,
  KelvoBuildLogChange = 5,
  KelvoChange = 6,
  KelvoExecStateChange2 = 7,
  ExecutionCycle = 8,
};

// Call parameters of one request; a null pointer means synchronous without a sink.
// The component never writes the record and hands it to the channel unchanged.
struct RobInParams {
  const IID* riid;       // identity of the sink in pCallback: must name IRobResultSink
  IUnknown* pCallback;   // the client's result sink, or null
  RobCallType callType;  // Sync, or asynchronous
  ULONG timeOut;         // for the channel
  ULONG userDef;         // the client's value, copied into delivered error records
  ULONG reserved;        // for the channel
  ULONG cid;             // call identity, for the channel
};

// A reply: the controller's result code and its text. Whoever makes the record owns
// it and clears data when its call ends; a sink copies what it keeps.
struct RobOutParams {
  HRESULT hr;
  // (4 bytes of alignment before the VARIANT, never read)
  VARIANT data;
  ULONG userDef;
  ULONG reserved;  // 0 in records that the component builds
};

// One event of a subscription, built by the channel for the client's event sink.
struct RobEventData {
  ULONG userDef;
  VARIANT data;   // the event text, for the matching decoder
  FILETIME time;
  HRESULT status;
  ULONG eventId;
};

// The client's description of a subscription. The component passes the channel a
// copy, so the identity is held by value: a copy never points into the caller's
// memory after the call.
struct RobEventParams {
  IID riid;                  // the interface by which the channel calls pSink
  IUnknown* pSink;           // the client's event sink
  ULONG subscriptionType;    // a RobKelvoSubscriptions value
  ULONG pollTime;
  ULONG userDef;
  RobContainData containData;
};

// Paging position; only cursor[0] is ever read or written.
struct RobRetrievalCursor {
  ULONG cursor[4];
};

// The shared paging record: mark and noOfElts go out with a paged request; the
// reply header brings back mark, noOfElts, bLast and sometimes cursor.cursor[0].
struct RobRetrievalParams {
  ULONG mark;
  RobRetrievalCursor cursor;
  LONG noOfElts;
  LONG bLast;
};

static_assert(sizeof(RobCallType) == 4 && sizeof(RobContainData) == 4 && sizeof(RobKelvoSubscriptions) == 4);

// Pointer-free records have one layout on every platform.
static_assert(sizeof(RobRetrievalCursor) == 16);
static_assert(sizeof(RobRetrievalParams) == 28);
static_assert(offsetof(RobRetrievalParams, cursor) == 4 && offsetof(RobRetrievalParams, noOfElts) == 20 &&
              offsetof(RobRetrievalParams, bLast) == 24);

#if defined(_WIN32) && !defined(_WIN64)
static_assert(sizeof(RobInParams) == 28);
static_assert(offsetof(RobInParams, pCallback) == 4 && offsetof(RobInParams, callType) == 8 &&
              offsetof(RobInParams, timeOut) == 12 && offsetof(RobInParams, userDef) == 16 &&
              offsetof(RobInParams, reserved) == 20 && offsetof(RobInParams, cid) == 24);
static_assert(sizeof(RobOutParams) == 32);
static_assert(offsetof(RobOutParams, data) == 8 && offsetof(RobOutParams, userDef) == 24 &&
              offsetof(RobOutParams, reserved) == 28);
static_assert(sizeof(RobEventData) == 40);
static_assert(offsetof(RobEventData, data) == 8 && offsetof(RobEventData, time) == 24 &&
              offsetof(RobEventData, status) == 32 && offsetof(RobEventData, eventId) == 36);
static_assert(sizeof(RobEventParams) == 36);
static_assert(offsetof(RobEventParams, pSink) == 16 && offsetof(RobEventParams, subscriptionType) == 20 &&
              offsetof(RobEventParams, pollTime) == 24 && offsetof(RobEventParams, userDef) == 28 &&
              offsetof(RobEventParams, containData) == 32);
#endif
