// Neutral bodies of the level's operations that are not written yet (none at present).
