// The translation unit the shared precompiled headers are built in (cmake/CourierPch.cmake).
