object R: T
  S = 'é€'
end
