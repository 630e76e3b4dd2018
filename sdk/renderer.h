// The renderer: the abstract Renderer, the Direct3D 8 renderer, CZImage and
// the texts of the renderer's codes; on Windows also the host window helper.
#pragma once

#include <duskrun/cxx_standard.h>
#include <duskrun/renderer/d3d8/d3d8_renderer.h>
#include <duskrun/renderer/d3d8/device_resource.h>
#include <duskrun/renderer/image/cz_image.h>
#include <duskrun/renderer/renderer.h>
#include <duskrun/renderer/renderer_error_text.h>
#include <duskrun/renderer/renderer_types.h>
#include <duskrun/version.h>
#ifdef _WIN32
#include <duskrun/renderer/windows/host_window_windows.h>
#endif
