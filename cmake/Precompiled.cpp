// The object the precompiled header of the build is made with.
