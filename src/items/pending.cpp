// Neutral bodies of the items' operations that are not written yet.
