// Direct3D 8 answered from a machine profile, for tests and for systems
// without Direct3D. The library keeps every object it handed out, so that tests
// can check that each one was released exactly once.
#pragma once

#include <memory>
#include <vector>

#include <duskrun/renderer/d3d8/direct3d8.h>
#include <duskrun/renderer/native/machine_profile.h>

namespace engine {

class ProfileDirect3D8;

class ProfileDirect3D8Library : public Direct3D8Library {
 public:
  explicit ProfileDirect3D8Library(MachineProfile profile);
  ~ProfileDirect3D8Library() override;

  // A new object over the profile, or none for another SDK version or while unavailable.
  Direct3D8* Direct3DCreate8(std::uint32_t sdkVersion) override;

  // Makes Direct3DCreate8 fail, as on a machine without d3d8.dll.
  void SetAvailable(bool available) { available_ = available; }

  int createdCount() const { return static_cast<int>(objects_.size()); }
  // Objects whose reference count reached 0.
  int releasedCount() const;
  // Release calls on objects that had no reference left.
  int extraReleaseCount() const;

 private:
  MachineProfile profile_;
  bool available_ = true;
  std::vector<std::unique_ptr<ProfileDirect3D8>> objects_;
};

}  // namespace engine
