/*
 * Stands in for Direct3D 8 and the window system: calls that matter to the tests are written to a
 * shared log, and results come from values the test has scripted. The library creates Direct3D
 * objects and hands out its device, which in turn creates buffers, textures and surfaces backed by
 * plain byte vectors. Releasing such an object only lowers its count; the device keeps the storage
 * until its own destruction, so tests can still read bytes and find missing or surplus releases
 * afterwards. A program-wide registry maps interface addresses to the names used in log lines.
 */
#include "renderer/testing/recording_device.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace engine {

// The bookkeeping every recorded object shares: a name for the log, a
// reference count and a byte store that locks map.
class RecordingObject {
 public:
  RecordingObject(RecordingDevice& device, std::string name) : device_(device), name_(std::move(name)) {}
  virtual ~RecordingObject() = default;
  const std::string& name() const { return name_; }
  bool alive() const { return references_ > 0; }
  int extraReleases() const { return extraReleases_; }
  std::vector<unsigned char> bytes;

 protected:
  // Only a release that matches a held reference is logged. Further ones return 0 and are counted,
  // so a double release shows up in extraReleases() and not as a log line. The object is not
  // deleted here.
  u32 Drop() {
    if (references_ == 0) {
      ++extraReleases_;
      return 0;
    }
    device_.Record(name_ + ".Release()");
    return static_cast<u32>(--references_);
  }
  void Record(const std::string& call) { device_.Record(name_ + "." + call); }
  // Vertex and index buffers draw their lock results from this one queue, so scripted answers are
  // used up in the order of the locks, whichever buffer is locked.
  HResult NextLock() { return device_.Next(device_.script.bufferLock); }
  HResult NextSurfaceLock() { return device_.Next(device_.script.surfaceLock); }

  RecordingDevice& device_;

 private:
  std::string name_;
  // The reference that the creating call gives to its caller.
  int references_ = 1;
  int extraReleases_ = 0;
};

namespace {

// Registry of object names by address, for log lines that mention objects.
std::map<const void*, std::string>& Names() {
  // Built on first use and shared by all recording devices. Keys are the addresses of the
  // interface pointers that callers hold, since those are what later calls pass in.
  static std::map<const void*, std::string> names;
  return names;
}

// One implementation for vertex and index buffers; the interface is the template parameter because
// both lock and unlock alike.
template <typename Interface>
class RecordingBuffer final : public Interface, public RecordingObject {
 public:
  RecordingBuffer(RecordingDevice& device, std::string name, u32 length)
      : RecordingObject(device, std::move(name)) {
    bytes.assign(length, 0);
  }
  u32 Release() override { return Drop(); }
  // The attempt is logged before the result is known, so failed locks appear too. On failure *data
  // is left unset. The size is logged but does not limit the mapping, and an offset equal to the
  // length is accepted.
  HResult Lock(u32 offset, u32 size, unsigned char** data, u32 flags) override {
    Record("Lock(" + std::to_string(offset) + ", " + std::to_string(size) + ", " + HexText(flags) + ")");
    const HResult result = NextLock();
    if (result != d3d::kOk) return result;
    if (offset > bytes.size()) return d3d::kInvalidCall;
    *data = bytes.data() + offset;
    return result;
  }
  HResult Unlock() override {
    Record("Unlock()");
    return d3d::kOk;
  }
};

class RecordingTexture final : public Direct3DTexture8, public RecordingObject {
 public:
  RecordingTexture(RecordingDevice& device, std::string name, u32 width, u32 height, u32 bytesPerPixel)
      : RecordingObject(device, std::move(name)), pitch_(static_cast<i32>(width * bytesPerPixel)) {
    // Rows are stored without padding: the pitch is exactly width times bytes per pixel.
    bytes.assign(static_cast<std::size_t>(pitch_) * height, 0);
  }
  u32 Release() override { return Drop(); }
  HResult LockRect(u32 level, LockedRect* locked, u32 flags) override {
    Record("LockRect(" + std::to_string(level) + ", " + HexText(flags) + ")");
    // Only level 0 has storage here; other levels map a scratch area of the same size.
    std::vector<unsigned char>& store = level == 0 ? bytes : scratch_;
    // The scratch area is zeroed on each lock, so what was written to another level is gone at the
    // next such lock. TextureBytes therefore shows level 0 alone.
    if (level != 0) scratch_.assign(bytes.size(), 0);
    *locked = LockedRect{pitch_, store.data()};
    return d3d::kOk;
  }
  HResult UnlockRect(u32 level) override {
    Record("UnlockRect(" + std::to_string(level) + ")");
    return d3d::kOk;
  }

 private:
  i32 pitch_;
  std::vector<unsigned char> scratch_;
};

class RecordingSurface final : public Direct3DSurface8, public RecordingObject {
 public:
  // The pitch comes separately from the contents because a scripted back buffer may have rows
  // longer than its visible width.
  RecordingSurface(RecordingDevice& device, std::string name, std::vector<unsigned char> contents, i32 pitch)
      : RecordingObject(device, std::move(name)), pitch_(pitch) {
    bytes = std::move(contents);
  }
  u32 Release() override { return Drop(); }
  HResult LockRect(LockedRect* locked, u32 flags) override {
    Record("LockRect(" + HexText(flags) + ")");
    const HResult result = NextSurfaceLock();
    // The caller's record is filled only on success; after a failed lock it holds whatever it held
    // before.
    if (result == d3d::kOk) *locked = LockedRect{pitch_, bytes.data()};
    return result;
  }
  HResult UnlockRect() override {
    Record("UnlockRect()");
    return d3d::kOk;
  }
  i32 pitch() const { return pitch_; }

 private:
  i32 pitch_;
};

std::string Args(std::initializer_list<std::string> parts) {
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : ", ") + part;
  return text;
}

std::string Number(u32 value) { return std::to_string(value); }

Matrix4 IdentityMatrix() {
  Matrix4 m{};
  m._11 = m._22 = m._33 = m._44 = 1.0f;
  return m;
}

}  // namespace

RecordingDevice::RecordingDevice(CallLog& log) : log_(log) {}

// The names must go before objects_ is destroyed, as the registry outlives this device and the
// cast needs living objects. The cast to void* gives the start of the whole object, which can
// differ from the address of its RecordingObject part.
RecordingDevice::~RecordingDevice() {
  for (auto& object : objects_) Names().erase(dynamic_cast<void*>(object.get()));
}

// Null is logged as "none" and an address that was not registered as "unknown", so the pointer is
// never dereferenced, even if it came from elsewhere.
std::string RecordingDevice::NameOf(const void* object) {
  if (object == nullptr) return "none";
  const auto found = Names().find(object);
  return found == Names().end() ? "unknown" : found->second;
}

// Each scripted answer is used once, and an empty queue means success. With one failure queued for
// reset, the first Reset fails and the second succeeds.
HResult RecordingDevice::Next(std::deque<HResult>& answers) {
  if (answers.empty()) return d3d::kOk;
  const HResult answer = answers.front();
  answers.pop_front();
  return answer;
}

// The device keeps its own count, by the same rule as Drop: surplus releases are counted and not
// logged.
u32 RecordingDevice::Release() {
  if (references_ == 0) {
    ++extraReleases_;
    return 0;
  }
  Record("device.Release()");
  return static_cast<u32>(--references_);
}

HResult RecordingDevice::TestCooperativeLevel() {
  Record("TestCooperativeLevel()");
  return Next(script.cooperativeLevel);
}

HResult RecordingDevice::Reset(PresentParameters* parameters) {
  Record("Reset(" + Number(parameters->BackBufferWidth) + "x" + Number(parameters->BackBufferHeight) + ")");
  const HResult result = Next(script.reset);
  // A successful reset forgets the transforms, so GetTransform reports identity again until they
  // are set anew. A failed one keeps them.
  if (result == d3d::kOk) transforms.clear();
  return result;
}

HResult RecordingDevice::Present() {
  Record("Present()");
  return d3d::kOk;
}

HResult RecordingDevice::Clear(u32 flags, u32 colour, f32 z, u32 stencil) {
  Record("Clear(" + Args({Number(flags), HexText(colour), FloatText(z), Number(stencil)}) + ")");
  return d3d::kOk;
}

HResult RecordingDevice::BeginScene() {
  Record("BeginScene()");
  // A single fixed answer, not a queue: it stays the same for each call until the test changes it.
  // setViewport works the same way.
  return script.beginScene;
}

HResult RecordingDevice::EndScene() {
  Record("EndScene()");
  return d3d::kOk;
}

HResult RecordingDevice::SetViewport(const DeviceViewport* v) {
  Record("SetViewport(" +
         Args({Number(v->X), Number(v->Y), Number(v->Width), Number(v->Height), FloatText(v->MinZ),
               FloatText(v->MaxZ)}) +
         ")");
  return script.setViewport;
}

HResult RecordingDevice::SetTransform(u32 state, const Matrix4* matrix) {
  Record("SetTransform(" + TransformName(state) + ", " + MatrixText(*matrix) + ")");
  // Stores a copy, so the caller may reuse its matrix, and GetTransform can return it later.
  transforms[state] = *matrix;
  return d3d::kOk;
}

HResult RecordingDevice::GetTransform(u32 state, Matrix4* matrix) {
  Record("GetTransform(" + TransformName(state) + ")");
  // A transform that has not been set since the start or the last successful reset reads as
  // identity.
  const auto found = transforms.find(state);
  *matrix = found == transforms.end() ? IdentityMatrix() : found->second;
  return d3d::kOk;
}

HResult RecordingDevice::SetMaterial(const DeviceMaterial* m) {
  auto colour = [](const ColourValue& c) {
    return FloatText(c.r) + " " + FloatText(c.g) + " " + FloatText(c.b) + " " + FloatText(c.a);
  };
  Record("SetMaterial(diffuse " + colour(m->Diffuse) + ", ambient " + colour(m->Ambient) + ", specular " +
         colour(m->Specular) + ", emissive " + colour(m->Emissive) + ", power " + FloatText(m->Power) + ")");
  return d3d::kOk;
}

HResult RecordingDevice::SetRenderState(u32 state, u32 value) {
  Record("SetRenderState(" + RenderStateName(state) + ", " + Number(value) + ")");
  return d3d::kOk;
}

HResult RecordingDevice::SetTextureStageState(u32 stage, u32 type, u32 value) {
  Record("SetTextureStageState(" + Args({Number(stage), StageStateName(type), Number(value)}) + ")");
  return d3d::kOk;
}

HResult RecordingDevice::SetTexture(u32 stage, Direct3DBaseTexture8* texture) {
  // The lookup uses the base texture address, which is why CreateTexture registers that one as
  // well.
  Record("SetTexture(" + Number(stage) + ", " + NameOf(texture) + ")");
  return d3d::kOk;
}

HResult RecordingDevice::CreateVertexBuffer(u32 length, u32 usage, u32 vertexFormat, u32 pool,
                                            Direct3DVertexBuffer8** buffer) {
  Record("CreateVertexBuffer(" + Args({Number(length), HexText(usage), HexText(vertexFormat), Number(pool)}) +
         ")");
  const HResult result = Next(script.createVertexBuffer);
  // A failed creation leaves *buffer untouched and uses no number, so the next successful one
  // still gets the next name in sequence, starting with vb#1.
  if (result != d3d::kOk) return result;
  auto object = std::make_unique<RecordingBuffer<Direct3DVertexBuffer8>>(
      *this, "vb#" + std::to_string(++vertexBuffers_), length);
  *buffer = object.get();
  // Registered under the address of the interface part, the same pointer the caller receives, so
  // SetStreamSource can log the name.
  Names()[static_cast<Direct3DVertexBuffer8*>(object.get())] = object->name();
  // Ownership stays with the device; the caller has only a raw pointer, valid until the device is
  // destroyed.
  objects_.push_back(std::move(object));
  return result;
}

HResult RecordingDevice::CreateIndexBuffer(u32 length, u32 usage, u32 format, u32 pool,
                                           Direct3DIndexBuffer8** buffer) {
  Record("CreateIndexBuffer(" + Args({Number(length), HexText(usage), Number(format), Number(pool)}) + ")");
  // There is no scripted failure for index buffers, so this creation succeeds each time.
  auto object = std::make_unique<RecordingBuffer<Direct3DIndexBuffer8>>(
      *this, "ib#" + std::to_string(++indexBuffers_), length);
  *buffer = object.get();
  Names()[static_cast<Direct3DIndexBuffer8*>(object.get())] = object->name();
  objects_.push_back(std::move(object));
  return d3d::kOk;
}

HResult RecordingDevice::CreateTexture(u32 width, u32 height, u32 levels, u32 usage, u32 format, u32 pool,
                                       Direct3DTexture8** texture) {
  Record("CreateTexture(" +
         Args({Number(width), Number(height), Number(levels), Number(usage), Number(format), Number(pool)}) +
         ")");
  const HResult result = Next(script.createTexture);
  if (result != d3d::kOk) return result;
  // Storage is four bytes per pixel whatever the format, and for one level whatever the level
  // count. A 64 x 32 texture gets a pitch of 256 and 8192 bytes.
  auto object =
      std::make_unique<RecordingTexture>(*this, "tex#" + std::to_string(++textures_), width, height, 4);
  *texture = object.get();
  // The same object is entered under both its base and its derived interface address: SetTexture
  // passes the first, UpdateTexture the second.
  Names()[static_cast<Direct3DBaseTexture8*>(object.get())] = object->name();
  Names()[static_cast<Direct3DTexture8*>(object.get())] = object->name();
  objects_.push_back(std::move(object));
  return result;
}

HResult RecordingDevice::UpdateTexture(Direct3DTexture8* source, Direct3DTexture8* destination) {
  Record("UpdateTexture(" + NameOf(source) + ", " + NameOf(destination) + ")");
  auto* from = dynamic_cast<RecordingTexture*>(source);
  auto* to = dynamic_cast<RecordingTexture*>(destination);
  // Copies level 0 as a whole, including its size. If either pointer is not a recording texture,
  // nothing is copied and the call still succeeds.
  if (from != nullptr && to != nullptr) to->bytes = from->bytes;
  return d3d::kOk;
}

HResult RecordingDevice::CreateImageSurface(u32 width, u32 height, u32 format, Direct3DSurface8** surface) {
  Record("CreateImageSurface(" + Args({Number(width), Number(height), Number(format)}) + ")");
  auto object = std::make_unique<RecordingSurface>(
      *this, "surface#" + std::to_string(++surfaces_),
      std::vector<unsigned char>(static_cast<std::size_t>(width) * height * 4, 0),
      static_cast<i32>(width * 4));
  *surface = object.get();
  Names()[static_cast<Direct3DSurface8*>(object.get())] = object->name();
  objects_.push_back(std::move(object));
  return d3d::kOk;
}

HResult RecordingDevice::GetFrontBuffer(Direct3DSurface8* surface) {
  Record("GetFrontBuffer(" + NameOf(surface) + ")");
  const HResult result = Next(script.getFrontBuffer);
  // A scripted failure returns before any pixel is written.
  if (result != d3d::kOk) return result;
  auto* target = dynamic_cast<RecordingSurface*>(surface);
  if (target == nullptr) return d3d::kInvalidCall;
  // The screen's rows land at the top left of the image surface, clipped to both.
  const std::size_t targetPitch = static_cast<std::size_t>(target->pitch());
  // For a 640 x 480 screen and a 1024 x 768 surface this gives min(480, 768) = 480 rows of
  // min(2560, 4096) = 2560 bytes. The rest of the surface keeps its contents.
  const std::size_t rows = std::min<std::size_t>(script.frontHeight, target->bytes.size() / targetPitch);
  const std::size_t rowBytes = std::min<std::size_t>(std::size_t{script.frontWidth} * 4u, targetPitch);
  for (std::size_t r = 0; r < rows; ++r) {
    // The source rows are packed at frontWidth * 4 bytes, while the target advances by its own
    // pitch.
    std::memcpy(target->bytes.data() + r * targetPitch,
                script.frontBuffer.data() + r * script.frontWidth * 4u, rowBytes);
  }
  return d3d::kOk;
}

HResult RecordingDevice::GetBackBuffer(u32 index, u32 type, Direct3DSurface8** surface) {
  Record("GetBackBuffer(" + Args({Number(index), Number(type)}) + ")");
  // Each call makes a new surface with its own copy of the scripted pixels. Writing to it does not
  // change the script, and it counts as live until the caller releases it.
  auto object = std::make_unique<RecordingSurface>(*this, "surface#" + std::to_string(++surfaces_),
                                                   script.backBuffer, script.backPitch);
  *surface = object.get();
  Names()[static_cast<Direct3DSurface8*>(object.get())] = object->name();
  objects_.push_back(std::move(object));
  return d3d::kOk;
}

u32 RecordingDevice::GetAvailableTextureMem() {
  Record("GetAvailableTextureMem()");
  return script.availableTextureMemory;
}

HResult RecordingDevice::SetStreamSource(u32 stream, Direct3DVertexBuffer8* buffer, u32 stride) {
  Record("SetStreamSource(" + Args({Number(stream), NameOf(buffer), Number(stride)}) + ")");
  return d3d::kOk;
}

HResult RecordingDevice::SetVertexShader(u32 handle) {
  Record("SetVertexShader(" + HexText(handle) + ")");
  return d3d::kOk;
}

HResult RecordingDevice::DrawPrimitive(u32 type, u32 startVertex, u32 primitiveCount) {
  Record("DrawPrimitive(" + Args({Number(type), Number(startVertex), Number(primitiveCount)}) + ")");
  return d3d::kOk;
}

// Released objects stay in objects_, so the count goes by alive(). The device itself is not
// included; zero means that every created buffer, texture and surface was released.
int RecordingDevice::liveObjects() const {
  return static_cast<int>(
      std::count_if(objects_.begin(), objects_.end(), [](const auto& object) { return object->alive(); }));
}

// Adds the surplus releases of the device to those of its objects.
int RecordingDevice::extraReleases() const {
  int total = extraReleases_;
  for (const auto& object : objects_) total += object->extraReleases();
  return total;
}

const std::vector<unsigned char>& RecordingDevice::VertexBufferBytes(int index) const {
  int seen = 0;
  for (const auto& object : objects_) {
    // The counter moves only on names that match, so index 0 is vb#1 even if textures were created
    // first. Released buffers keep their place in the count. An index out of range gives the empty
    // vector below.
    if (object->name().rfind("vb#", 0) == 0 && seen++ == index) return object->bytes;
  }
  static const std::vector<unsigned char> none;
  return none;
}

const std::vector<unsigned char>& RecordingDevice::TextureBytes(int index) const {
  int seen = 0;
  for (const auto& object : objects_) {
    if (object->name().rfind("tex#", 0) == 0 && seen++ == index) return object->bytes;
  }
  static const std::vector<unsigned char> none;
  return none;
}

// The Direct3D object of the recording library.
class RecordingDirect3D8Library::Object final : public Direct3D8 {
 public:
  explicit Object(RecordingDirect3D8Library& library) : library_(library) {}
  // Surplus releases are neither logged nor counted here, and the count does not go below zero.
  u32 Release() override {
    if (references_ > 0) {
      --references_;
      library_.log_.push_back("direct3d.Release()");
    }
    return static_cast<u32>(references_);
  }
  // Enumeration finds no adapters and the capability queries answer "not available". A test that
  // creates a device has to supply its description itself.
  std::uint32_t GetAdapterCount() override { return 0; }
  HResult GetAdapterIdentifier(std::uint32_t, std::uint32_t, AdapterIdentifier*) override {
    return d3d::kNotAvailable;
  }
  HResult GetDeviceCaps(std::uint32_t, std::uint32_t, DeviceCaps*) override { return d3d::kNotAvailable; }
  std::uint32_t GetAdapterModeCount(std::uint32_t) override { return 0; }
  HResult EnumAdapterModes(std::uint32_t, std::uint32_t, DisplayMode*) override { return d3d::kNotAvailable; }
  HResult GetAdapterDisplayMode(std::uint32_t, DisplayMode*) override { return d3d::kNotAvailable; }
  HResult CheckDeviceType(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, std::int32_t) override {
    return d3d::kNotAvailable;
  }
  HResult CheckDeviceFormat(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                            std::uint32_t) override {
    return d3d::kNotAvailable;
  }
  HResult CheckDepthStencilMatch(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                                 std::uint32_t) override {
    return d3d::kNotAvailable;
  }
  HResult CreateDevice(std::uint32_t adapter, std::uint32_t deviceType, void*, std::uint32_t behaviourFlags,
                       PresentParameters* p, Direct3DDevice8** device) override {
    library_.log_.push_back(
        "CreateDevice(" +
        Args({Number(adapter), Number(deviceType), HexText(behaviourFlags),
              Number(p->BackBufferWidth) + "x" + Number(p->BackBufferHeight),
              "format " + Number(p->BackBufferFormat), "windowed " + std::to_string(p->Windowed),
              "depth " + Number(p->AutoDepthStencilFormat)}) +
        ")");
    // The request is already in the log at this point, so a failed creation is visible too, and
    // *device stays unset.
    if (library_.createDevice != d3d::kOk) return library_.createDevice;
    // Called on the built-in device even when the test substitutes another one through handOut.
    library_.device.HandOut();
    *device = library_.handOut != nullptr ? library_.handOut : &library_.device;
    return d3d::kOk;
  }
  int references() const { return references_; }

 private:
  RecordingDirect3D8Library& library_;
  int references_ = 1;
};

// The device gets the same log as the library, so calls to both appear in one sequence.
RecordingDirect3D8Library::RecordingDirect3D8Library(CallLog& log) : device(log), log_(log) {}
// Defined here because destroying the owned Object instances needs their complete type, which
// exists only in this source file.
RecordingDirect3D8Library::~RecordingDirect3D8Library() = default;

Direct3D8* RecordingDirect3D8Library::Direct3DCreate8(std::uint32_t sdkVersion) {
  log_.push_back("Direct3DCreate8(" + Number(sdkVersion) + ")");
  // Simulates a system without Direct3D 8; the attempt is logged all the same.
  if (!available) return nullptr;
  // Each call creates a separate object, kept after its release so that its count can still be
  // read.
  objects_.push_back(std::make_unique<Object>(*this));
  return objects_.back().get();
}

// Zero once every Direct3D object created by this library has been released.
int RecordingDirect3D8Library::direct3dReferences() const {
  int total = 0;
  for (const auto& object : objects_) total += object->references();
  return total;
}

i32 ScriptedWindowClock::GetClientRect(WindowHandle, Viewport* rect) {
  log_.push_back("GetClientRect()");
  *rect = clientRect;
  return 1;
}

i32 ScriptedWindowClock::ClientToScreen(WindowHandle, i32* x, i32* y) {
  // Logs the coordinates as passed in, before the scripted screen offset is added to them.
  log_.push_back("ClientToScreen(" + std::to_string(*x) + ", " + std::to_string(*y) + ")");
  *x += screenX;
  *y += screenY;
  return 1;
}

u32 ScriptedWindowClock::TimeGetTime() {
  log_.push_back("timeGetTime()");
  // When the queue runs out, time stands still: with 100 and 116 queued, the calls return 100,
  // 116, 116 and so on.
  if (!times.empty()) {
    lastTime = times.front();
    times.pop_front();
  }
  return lastTime;
}

}  // namespace engine
