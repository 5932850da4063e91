#pragma once
// The binding to one controller (initialized, controllerUrl, channel) and the
// symbol interfaces. The symbol operations are defined in symbols/.
#include <atomic>

#include "core/RobHelperBase.h"
#include "robkelvo/RobChannel.h"
#include "robkelvo/RobKelvo.h"

class CRobSymbolSearch : public CRobHelperBase, public IRobKelvoSymbolInfo2, public IRobKelvoSymbolSearch2 {
 public:
  // IRobKelvoSymbolInfo
  HRESULT STDMETHODCALLTYPE GetSymbolProperties(RobInParams* pRip, BSTR symbolURL, RobSymbolPropertiesEx* pProps,
                                                ULONG* pCC) override;
  HRESULT STDMETHODCALLTYPE UnpackSymbolProperties(VARIANT* var, RobSymbolPropertiesEx* pProps, ULONG* pCC) override;
  HRESULT STDMETHODCALLTYPE GetRoutineParameters(RobInParams* pRip, BSTR symbolURL, RobRetrievalParams* pRetPar,
                                                 IEnumRobSymbol** ppEnumSymbols, ULONG* pCC) override;
  HRESULT STDMETHODCALLTYPE UnpackRoutineParameters(VARIANT* var, RobRetrievalParams* pRetPar,
                                                    IEnumRobSymbol** ppEnumSymbols, ULONG* pCC) override;
  HRESULT STDMETHODCALLTYPE GetRecordComponents(RobInParams* pRip, BSTR symbolURL, RobRetrievalParams* pRetPar,
                                                IEnumRobSymbol** ppEnumSymbols, ULONG* pCC) override;
  HRESULT STDMETHODCALLTYPE UnpackRecordComponents(VARIANT* var, RobRetrievalParams* pRetPar,
                                                   IEnumRobSymbol** ppEnumSymbols, ULONG* pCC) override;
  // IRobKelvoSymbolInfo2
  HRESULT STDMETHODCALLTYPE GetSymbolProperties2(RobInParams* pRip, BSTR symbolURL, RobSymbolPropertiesEx2* pProps,
                                                 ULONG* pCC) override;
  HRESULT STDMETHODCALLTYPE UnpackSymbolProperties2(VARIANT* var, RobSymbolPropertiesEx2* pProps,
                                                    ULONG* pCC) override;

  // IRobKelvoSymbolSearch
  HRESULT STDMETHODCALLTYPE SearchSymbols(RobInParams* pRip, RobSymbolSearchProperties SearchProps, BSTR dataType,
                                          ULONG types, BSTR regExp, RobRetrievalParams* pRetPar,
                                          IEnumRobSymbol** ppEnumSymbols, ULONG* pCC) override;
  HRESULT STDMETHODCALLTYPE SearchSymbolsBySymbolTypes(RobInParams* pRip, RobSymbolSearchProperties SearchProps,
                                                       ULONG types, RobRetrievalParams* pRetPar,
                                                       IEnumRobSymbol** ppEnumSymbols, ULONG* pCC) override;
  HRESULT STDMETHODCALLTYPE SearchSymbolsByRegularExpression(RobInParams* pRip,
                                                             RobSymbolSearchProperties SearchProps, BSTR regExp,
                                                             RobRetrievalParams* pRetPar,
                                                             IEnumRobSymbol** ppEnumSymbols, ULONG* pCC) override;
  HRESULT STDMETHODCALLTYPE SearchSymbolsByDataType(RobInParams* pRip, RobSymbolSearchProperties SearchProps,
                                                    BSTR dataType, RobRetrievalParams* pRetPar,
                                                    IEnumRobSymbol** ppEnumSymbols, ULONG* pCC) override;
  HRESULT STDMETHODCALLTYPE SearchSymbolsByDataTypeAndRegExp(RobInParams* pRip,
                                                             RobSymbolSearchProperties SearchProps, BSTR dataType,
                                                             BSTR regExp, RobRetrievalParams* pRetPar,
                                                             IEnumRobSymbol** ppEnumSymbols, ULONG* pCC) override;
  HRESULT STDMETHODCALLTYPE SearchSymbolsByClassificationKey(RobInParams* pRip,
                                                             RobSymbolSearchProperties SearchProps, LONG key,
                                                             RobRetrievalParams* pRetPar,
                                                             IEnumRobSymbol** ppEnumSymbols, ULONG* pCC) override;
  HRESULT STDMETHODCALLTYPE UnpackSearchSymbols(VARIANT* var, RobRetrievalParams* pRetPar,
                                                IEnumRobSymbol** ppEnumSymbols, ULONG* pCC) override;
  // IRobKelvoSymbolSearch2
  HRESULT STDMETHODCALLTYPE SearchSymbols2(RobInParams* pRip, RobSymbolSearchProperties SearchProps, BSTR dataType,
                                           ULONG symbolTypes, BSTR regExp, ULONG blockTypes,
                                           RobRetrievalParams* pRetPar, IEnumRobSymbol** ppEnumSymbols,
                                           ULONG* pCC) override;

  // Slots added by this class, in order: the destructor, then the common body of
  // the symbol searches (the selection text is the search's own part of the
  // request; the body adds paging and options).
  virtual ~CRobSymbolSearch() = default;
  virtual HRESULT SearchSymbolsBody(RobInParams* pRip, const RobSymbolSearchProperties& props,
                                    const wchar_t* selection, RobRetrievalParams* pRetPar,
                                    IEnumRobSymbol** ppEnumSymbols, ULONG* pCC);

  // The search options the controller cannot take: E_INVALIDARG with the
  // last-error text written (nothing delivered), or S_OK.
  HRESULT CheckSymbolSearchProperties(const RobSymbolSearchProperties& props) noexcept;

  // The binding, for the request frame. After Init has bound the object these
  // never change again, so they are read without a lock.
  bool IsInitialized() const noexcept { return initialized.load(std::memory_order_acquire); }
  IRobControllerChannel* Channel() const noexcept { return channel.get(); }
  BSTR ControllerUrl() const noexcept { return controllerUrl.get(); }

 protected:
  CRobSymbolSearch() = default;

  // Stores the binding and then marks the object initialised, so that a thread
  // that sees initialized also sees the channel and the URL.
  void Bind(rob::ComPtr<IRobControllerChannel> openChannel, rob::Bstr normalUrl) noexcept {
    channel = std::move(openChannel);
    controllerUrl = std::move(normalUrl);
    initialized.store(true, std::memory_order_release);
  }

 private:
  // Declared in this order so that the channel is released before the URL is freed.
  std::atomic<bool> initialized{false};
  rob::Bstr controllerUrl;
  rob::ComPtr<IRobControllerChannel> channel;

  static_assert(sizeof(std::atomic<bool>) == 1, "initialized is a one-byte flag");
};
