// The control as a component object: one CZELCtrl with its window behind
// _DZEL dispatch, the _DZELEvents connection point, the control's class
// information and its window-event entry points. Internal to libzel.so.
#pragma once

#include <cstdint>
#include <memory>
#include <thread>

#include "control/zel_ctrl.h"
#include "include/zel/component.h"
#include "platform/com/com.h"
#include "platform/com/com_object.h"

namespace zel::module {

class ZelControl final : public com::IDispatch,
                         public com::IConnectionPointContainer,
                         public com::IControlInfo,
                         public IZelWindow {
 public:
  // Makes a control and its window and answers `iid` on it. E_FAIL when the
  // window cannot be made (no window services installed).
  static com::HRESULT Create(com::ModuleCounts& counts, const com::IID& iid, void** out);
  ZelControl(const ZelControl&) = delete;
  ZelControl& operator=(const ZelControl&) = delete;

  // IUnknown, for every interface of the object.
  com::HRESULT QueryInterface(const com::IID& iid, void** out) override;
  std::uint32_t AddRef() override;
  std::uint32_t Release() override;

  // IDispatch: _DZEL.
  com::HRESULT GetTypeInfo(const com::TypeInfo** out) override;
  com::HRESULT GetIDOfName(std::string_view name, com::DispId* out) override;
  com::HRESULT Invoke(com::DispId id, std::span<const com::Variant> args, com::Variant* result) override;

  // IConnectionPointContainer: _DZELEvents only.
  com::HRESULT FindConnectionPoint(const com::IID& eventInterface, com::IConnectionPoint** out) override;

  // IControlInfo.
  com::HRESULT GetClassID(com::CLSID* out) override;
  com::HRESULT GetMiscStatus(std::uint32_t* out) override;
  com::HRESULT GetClassInfo(const com::TypeInfo** out) override;

  // IZelWindow.
  zel::win::WindowHandler* Handler() override { return ctrl_.get(); }
  zel::win::Window* Window() override { return ctrl_->ControlWindow(); }

 private:
  // Turns the control's events into dispatch calls on every attached sink.
  class EventForwarder final : public ZelEventSink {
   public:
    explicit EventForwarder(com::ConnectionPoint& point) : point_(point) {}
    void StartGame(std::int16_t gameNo) override;
    void BeginIndication(const char* text, bool waiting) override;
    void EndIndication() override;
    void FocusChanged(const char* name, const char* description, int x, int y, int w, int h) override;

   private:
    com::ConnectionPoint& point_;
  };

  explicit ZelControl(com::ModuleCounts& counts);
  ~ZelControl();

  com::HRESULT Call(com::DispId id, const std::vector<com::Variant>& args, com::Variant* result);

  com::ModuleCounts& counts_;
  std::uint32_t refs_ = 1;
  com::ConnectionPoint events_;
  EventForwarder forwarder_;
  std::unique_ptr<CZELCtrl> ctrl_;
  // Apartment threading: the control runs on the thread that created it.
  std::thread::id thread_ = std::this_thread::get_id();
};

}  // namespace zel::module
