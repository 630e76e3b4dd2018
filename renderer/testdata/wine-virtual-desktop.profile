# What Direct3D 8 answers under wine64 8.0 in a 1280x1024 virtual desktop
# (explorer /desktop=NAME,1280x1024), as written by enumeration_probe --describe.
# Wine reports a real product name for its adapter; a neutral one stands here.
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
