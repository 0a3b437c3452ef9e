// Neutral bodies of the scene's operations that are not written yet: none are left.
