# A sample machine profile for hosts without Direct3D 8 (Linux and other
# systems): point DUSKRUN_MACHINE_PROFILE at this file and the renderer
# enumerates the adapter, modes and devices below. Format:
# include/duskrun/renderer/native/machine_profile.h.
adapter Wine Virtual Desktop Adapter
desktop X8R8G8B8 1280x1024
mode X8R8G8B8 60 320x200 320x240 400x300 512x384 640x400 640x480 768x576 800x600 1024x768
mode X8R8G8B8 60 1152x864 1280x720 1280x800 1280x960 1280x1024
mode R5G6B5 60 320x200 320x240 400x300 512x384 640x400 640x480 768x576 800x600 1024x768
mode R5G6B5 60 1152x864 1280x720 1280x800 1280x960 1280x1024
device HAL
  caps2 0x200A0000
  devcaps 0x0019AFF1
  vertexshader 0xFFFE0101
  display X8R8G8B8 both
  display R5G6B5 both
  depthstencil D16_LOCKABLE D24S8 D24X8 D16
device REF
  caps2 0x200A0000
  devcaps 0x0019AFF1
  vertexshader 0xFFFE0101
  display X8R8G8B8 both
  display R5G6B5 both
  depthstencil D16_LOCKABLE D24S8 D24X8 D16
