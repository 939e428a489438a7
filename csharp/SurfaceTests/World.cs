namespace SurfaceTests {}
