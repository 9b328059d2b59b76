// placeholder until the first model module
