// A device object that lives in the default pool and must be rebuilt after a
// device reset. The renderer's resources list owns these records and destroys
// them through the virtual destructor.
#pragma once

namespace engine {

class DeviceResource {
 public:
  virtual ~DeviceResource() = default;
};

}  // namespace engine
