// The layer above.
